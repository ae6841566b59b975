// The crash report's configuration and upload: "cfg/bugreport.json" below the program's folder
// gives the upload address and the prompt; every "*.dmp" of the dump folder is posted to that
// address as a multipart form, one request per file.
#pragma once

#include <string>
#include <vector>

#include <tzbase/CString.h>
#include <tzbase/CStringA.h>

// Element 0 the upload address (a single space when none is configured), elements 1..n the
// prompt lines; every text in the ANSI code page. False (and nothing added) when the file is
// missing or no JSON. programFolder empty: the program's folder.
bool ReadBugReportConfig(std::vector<CStringA>& items, const std::wstring& programFolder = {});

// The prompt: the lines from element 1 on, each followed by CR LF.
CString BuildReportPrompt(const std::vector<CStringA>& items);

// The files (not folders) of dumpFolder matching "*.dmp", full paths in name order.
std::vector<CString> FindDumpFiles(const std::wstring& dumpFolder);

// Posts one dump to url. 0 when the exchange completed (whatever the server answered, which is
// in answer and *httpStatus), -1 for an empty address or path, -2 for an address that is not
// https:// or plain http:// to this machine (127.0.0.1, [::1], localhost), -3 when the dump cannot
// be opened (after the box "Unable to open the file."), -4 when the buffer cannot be had, -5 when
// reading the dump or the exchange failed. Redirects are not followed: the dump goes to the
// configured address or nowhere.
int UploadDumpFile(const CStringA& url, const CString& path, CString& answer,
                   long* httpStatus = nullptr);

// Reads the configuration again and posts every dump of dumpFolder (empty: the private dump
// folder below the temporary folder) to its address; a dump the server took (status 2xx) is
// deleted. Returns the number taken.
int UploadAllDumps(const std::wstring& programFolder = {}, const std::wstring& dumpFolder = {});

// The form around a dump: the opening text before its bytes and the closing text after them.
std::string UploadFormOpening(const std::string& fileNameAnsi);
std::string UploadFormClosing();
constexpr const char kUploadBoundary[] = "----istroop----";
