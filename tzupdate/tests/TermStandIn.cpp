// Plays the terminal in the update tests. Started with "hold" it runs until its standard input
// ends (the test closes it); started without arguments, as the updater restarts the terminal, it
// leaves the mark "restarted" and the content of data.txt of its folder in ../mark beside its
// folder and ends.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "hold") {
        char c;
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
        return 0;
    }
    std::error_code ec;
    std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    std::ifstream data(folder / "data.txt", std::ios::binary);
    std::stringstream content;
    content << data.rdbuf();
    // Written whole under another name first, so that a reader never sees half of it.
    std::string mark = (folder.parent_path() / "mark").string();
    std::ofstream(mark + ".part", std::ios::binary | std::ios::trunc)
        << "restarted " << content.str() << "\n";
    std::filesystem::rename(mark + ".part", mark, ec);
    return ec ? 1 : 0;
}
