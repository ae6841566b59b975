// config.json as a file: its loading at start-up and the rewriting of one section at a time.
//
// Threads: any thread. Every change of the file runs under one lock of the process, together
// with the change of the store it belongs to, so that two changes made at once on two threads
// both reach the file, and the file's sections end as the store's records do.
// Ownership: static functions only, no objects; the lock lives as long as the library.
#pragma once

#include <functional>
#include <string>

#include <rapidjson/document.h>

class TzCfgFile {
public:
    using Alloc = rapidjson::Document::AllocatorType;
    using Apply = std::function<void()>;
    using Fill = std::function<void(rapidjson::Value& section, Alloc& alloc)>;

    static const char kName[];  // "config.json"

    // Parses the file of that name in the cfg folder into doc; true when it parsed. The copies
    // that saves killed on the way left in the folder are removed first.
    static bool Load(const std::string& name, rapidjson::Document& doc);

    // Under the writers' lock: runs apply (the change of the store), then reads the whole of
    // config.json, lets edit change the document and writes it back (only its owner may read it:
    // it holds secrets). A file that exists but cannot be read is left alone (false): writing a
    // fresh document over it would lose its other sections. Missing or broken, it starts afresh.
    static bool Edit(const Apply& apply, const std::function<void(rapidjson::Document&)>& edit);
    // Edit that replaces one section with a fresh object that fill builds; the section keeps its
    // place, or is added at the end of the root.
    static bool RewriteSection(const char* section, const Apply& apply, const Fill& fill);
    // The member name of parent as an object: added at the end when absent, made an empty object
    // when of another type.
    static rapidjson::Value& SectionObject(rapidjson::Value& parent, const char* name,
                                           Alloc& alloc);
};
