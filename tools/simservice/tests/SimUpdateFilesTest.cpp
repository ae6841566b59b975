/*
 * Publishes one update package into a temporary folder and checks through Answer which request
 * names are served, and that the version's manifest carries the package's hash.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "trade/SimUpdateFiles.h"

TEST(SimUpdateFiles, ServesPlainNamesOfItsFolderOnly) {
    // mkdtemp writes the final name over the X's, so the template has to be a writable array.
    char tmpl[] = "/tmp/simupdates-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl;
    SimUpdateFiles files(root + "/updates");
    ASSERT_TRUE(files.Publish("1.3.1.117.5", "1.3.2", "d", "http://h/update/", {"p.tgz", "P", ""},
                              {"", "", ""}));
    { std::ofstream(root + "/secret") << "outside"; }
    // The secret file does exist one level above the served folder, so the 404 for "../secret"
    // comes from the name being refused, not from a missing file.
    struct Case {
        const char* method;
        const char* name;
        int status;
    } cases[] = {{"GET", "p.tgz", 200},   {"GET", "1.3.1.117.5", 200},
                 {"POST", "p.tgz", 404},  {"GET", "../secret", 404},
                 {"GET", "..", 404},      {"GET", ".hidden", 404},
                 {"GET", "missing", 404}, {"GET", "", 404}};
    for (const Case& c : cases) {
        int status = 0;
        std::string body = files.Answer(c.method, c.name, &status);
        EXPECT_EQ(status, c.status) << c.name;
        if (status == 200 && std::string(c.name) == "p.tgz") {
            EXPECT_EQ(body, "P");
        }
    }
    int status = 0;
    std::string manifest = files.Answer("GET", "1.3.1.117.5", &status);
    EXPECT_NE(manifest.find(SimUpdateFiles::Sha512Hex("P")), std::string::npos);
    std::filesystem::remove_all(root);
}
