#include <tznet/HttpTypes.h>

#include <strings.h>

namespace tznet {

std::string HttpResponse::Header(const std::string& name) const {
    for (const auto& h : headers) {
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
    }
    return std::string();
}

}  // namespace tznet
