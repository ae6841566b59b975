// Loads the message library and the data library into one process, the way a program that links
// both does, and checks that each schema file is registered once and usable.
// Usage: tzproto_loadcheck [--load LIB]... FILE.proto...
// --load adds a library of the same folder, loaded after the two.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

namespace {

std::string ExeFolder() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return ".";
    }
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = ExeFolder();
    std::vector<std::string> libs = {"libtzdatahub.so", "libtzproto.so"};
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--load" && i + 1 < argc) {
            libs.push_back(argv[++i]);
        } else {
            files.push_back(argv[i]);
        }
    }
    for (const std::string& lib : libs) {
        const std::string path = folder + "/" + lib;
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) {
            std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
            return 2;
        }
    }
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    auto* factory = google::protobuf::MessageFactory::generated_factory();
    for (const std::string& name : files) {
        const auto* file = pool->FindFileByName(name);
        if (file == nullptr) {
            std::fprintf(stderr, "%s is not registered\n", name.c_str());
            return 3;
        }
        for (int k = 0; k < file->message_type_count(); ++k) {
            const google::protobuf::Message* proto = factory->GetPrototype(file->message_type(k));
            if (proto == nullptr || proto->GetDescriptor() != file->message_type(k)) {
                std::fprintf(stderr, "no class for %s\n",
                             file->message_type(k)->full_name().c_str());
                return 4;
            }
            std::unique_ptr<google::protobuf::Message> m(proto->New());
            if (!m->ParsePartialFromString(m->SerializePartialAsString())) {
                return 5;
            }
        }
    }
    std::printf("ok\n");
    return 0;
}
