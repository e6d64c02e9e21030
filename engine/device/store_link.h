#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace stage {

// Links to the app store's page for an app, in the two forms the game opens:
//   https://<host>/store/apps/details?id=<app id>   (the store's web page)
//   market://details?id=<app id>                    (the store app's details page)
std::string storeWebPageLink(std::string_view host, std::string_view appId);
std::string storeDetailsLink(std::string_view appId);

// Why `url` is not one of the two store links above for the web host `host` (compared
// without regard to ASCII case); nullopt when it is. The link must match exactly: no
// port, user, fragment, extra path or query keys, and the id must be an app identifier.
std::optional<std::string> storeLinkProblem(std::string_view url, std::string_view host);

// True for a DNS host name: dot-separated labels of ASCII letters, digits and inner
// hyphens, 1 to 63 characters each, 253 at most in all.
bool isHostName(std::string_view host);

} // namespace stage
