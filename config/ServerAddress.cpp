#include "config/ServerAddress.h"

#include <cctype>
#include <initializer_list>
#include <string>

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

// "host", "host:port" or "[v6]:port" up to the first "/" of a URL form's rest.
ServerAddress FromUrl(ServerAddress::Protocol protocol, const std::string& rest) {
    const std::string node = rest.substr(0, rest.find('/'));
    const size_t closing = !node.empty() && node.front() == '[' ? node.find(']') : std::string::npos;
    const size_t colon = node.find(':', closing == std::string::npos ? 0 : closing);
    ServerAddress address{protocol, node.substr(0, colon), std::string()};
    if (colon != std::string::npos) address.port = node.substr(colon + 1);
    return address;
}

}  // namespace

ServerAddress ServerAddressOf(const std::string& name, bool windowsClient) {
    using Protocol = ServerAddress::Protocol;
    if (name.empty()) return {};
    for (const char* scheme : {"inet://", "inet4://", "inet6://"}) {
        if (StartsWithNoCase(name, scheme) && name.size() > std::char_traits<char>::length(scheme)) {
            return FromUrl(Protocol::TcpIp, name.substr(std::char_traits<char>::length(scheme)));
        }
    }
    if (StartsWithNoCase(name, "wnet://") && name.size() > 7) return FromUrl(Protocol::NamedPipe, name.substr(7));
    if (StartsWithNoCase(name, "xnet://")) return {Protocol::Xnet, {}, {}};
    if (name.rfind("\\\\", 0) == 0) {
        const size_t end = name.find_first_of("\\/", 2);
        if (end != std::string::npos && end > 2) return {Protocol::NamedPipe, name.substr(2, end - 2), {}};
        return {};
    }
    // An IPv6 address holds colons of its own: the separator comes after its bracket.
    const size_t closing = name.front() == '[' ? name.find(']') : std::string::npos;
    const size_t colon = name.find(':', closing == std::string::npos ? 0 : closing);
    const size_t at = name.find('@');
    const size_t pathStart = name.find_first_of("\\/");
    if (at != std::string::npos && at > 0 && at < colon && at < pathStart) return {Protocol::Spx, name.substr(0, at), {}};
    if (colon == std::string::npos || colon == 0) return {};
    const std::string node = name.substr(0, colon);
    if (node.find('\\') != std::string::npos) return {};
    if (windowsClient && node.size() == 1 && std::isalpha(static_cast<unsigned char>(node[0]))) return {};
    const size_t slash = node.find('/', closing == std::string::npos ? 0 : closing);
    // "/srv/a:b.fdb" is a path whose name holds a colon.
    if (slash == 0) return {};
    ServerAddress address{Protocol::TcpIp, node.substr(0, slash), std::string()};
    if (slash != std::string::npos) address.port = node.substr(slash + 1);
    return address;
}
