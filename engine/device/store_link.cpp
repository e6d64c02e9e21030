/*
 * Builds the two forms of store link and judges whether a given address is one of them.
 * storeLinkProblem peels the address from the left, through scheme, host and fixed path, and hands
 * what remains to the identifier check. It returns nothing for an acceptable link and otherwise
 * the reason for the first mismatch.
 */
#include "engine/device/store_link.h"

#include "engine/device/app_id.h"

namespace stage {

namespace {

constexpr std::string_view kWebPrefix = "https://";
constexpr std::string_view kWebPath = "/store/apps/details?id=";
constexpr std::string_view kDetailsPrefix = "market://details?id=";

// Maps ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::optional<std::string> idProblem(std::string_view id) {
    if (isAppIdentifier(id)) return std::nullopt;
    return "the id is not an app identifier";
}

} // namespace

std::string storeWebPageLink(std::string_view host, std::string_view appId) {
    return std::string(kWebPrefix) + std::string(host) + std::string(kWebPath) + std::string(appId);
}

std::string storeDetailsLink(std::string_view appId) { return std::string(kDetailsPrefix) + std::string(appId); }

std::optional<std::string> storeLinkProblem(std::string_view url, std::string_view host) {
    // The whole remainder must be the identifier, so an additional parameter such as "&x=1" is
    // judged as part of it.
    if (url.starts_with(kDetailsPrefix)) return idProblem(url.substr(kDetailsPrefix.size()));
    // Reached only by market links without the exact details prefix, to give them a more precise
    // reason than the one below.
    if (url.starts_with("market:")) return "a market link must read market://details?id=<app id>";
    if (!url.starts_with(kWebPrefix)) return "only https and market links to the app store are opened";
    std::string_view rest = url.substr(kWebPrefix.size());
    size_t slash = rest.find('/');
    // Everything up to the first slash must equal the host, apart from letter case. For host
    // store.example, "Store.Example" matches, while "store.example:443" and "store.example.org" do
    // not.
    if (slash == std::string_view::npos || !equalsIgnoringCase(rest.substr(0, slash), host))
        return "the link does not lead to the app store's host";
    rest.remove_prefix(slash);
    // Unlike the host, the path is compared with exact case.
    if (!rest.starts_with(kWebPath)) return "the link is not the app store's details page (/store/apps/details?id=<app id>)";
    return idProblem(rest.substr(kWebPath.size()));
}

bool isHostName(std::string_view host) {
    // 253 characters for a name and 63 for a label are the DNS limits.
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    while (true) {
        size_t dot = host.find('.', start);
        std::string_view label = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // An empty label covers a leading dot, a double dot and a trailing one: after the last dot
        // of "store.example." start equals the size, the label is empty and the name is refused.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!isAlnum(c) && c != '-') return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

} // namespace stage
