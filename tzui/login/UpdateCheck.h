// The version check: the update work folder, the manifest address and its download.
//
// The work folder is update/ in the user's own temporary product folder
// (tzbase::GetUserTempFolder("Varesto")). The product folder is made for its owner alone (0700)
// and refused when it is a link or belongs to someone else: the updater is started from it.
#pragma once

#include <string>
#include <vector>

#include "UpdateManifest.h"

namespace tznet {
struct HttpOptions;
}

// What the updater needs beside it in the work folder, relative to the program folder; entries
// ending in '\' are whole folders.
const std::vector<std::wstring>& UpdaterFileList();

std::wstring GetUpdateChannel();
// "UpdateUrl" + client version + "." + channel, or empty when "UpdateUrl" is not set.
std::wstring GetUpdateUrl();
// The product folder with a trailing '/', created when missing; empty when it is not safe to use.
std::wstring GetTempProductDir();
// The work folder's path (not created); empty when the product folder is not safe.
std::wstring GetUpdateWorkDir();
// The work folder + "UpdateName" (a plain file name; anything else gives "update.json"). Creates
// the work folder; empty when it cannot be made.
std::wstring GetUpdateManifestPath();
// The text after the last '\', else after the last '/', else empty.
std::wstring GetFileNameFromPath(const std::wstring& path);
// The name a package file takes in the work folder: the last segment of the address's path
// (query and fragment cut). Empty when that is no plain file name ([A-Za-z0-9._-], not starting
// with '.') or names the manifest or an updater file, so an address cannot choose what the
// updater runs.
std::wstring PackageFileName(const std::wstring& url);

// The options of a manifest or package download, with the user's proxy.
tznet::HttpOptions UpdateDownloadOptions();
// 1 when the address answered 200 and its body was written to path, else 0. An existing file is
// replaced only by a complete transfer.
int DownloadUrlToFile(const std::wstring& url, const std::wstring& path);
// Deletes the updater files from the work folder (folders and other files stay).
void CleanUpdateWorkDir();
// Deletes the files below a folder path ending in a separator, or the file and its siblings whose
// names begin with it; folders stay. False when the path is empty or missing.
bool DeleteFolderFiles(const std::wstring& path);
// Cleans the work folder, downloads the manifest and compares its version.
bool CheckForUpdate(UpdateManifest& manifest);
