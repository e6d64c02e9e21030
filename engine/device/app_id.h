#pragma once
#include <string_view>

namespace stage {

// The identifier the game runs under when no setting names another.
inline constexpr std::string_view kDefaultAppId = "com.playhouse.pretendplay";

// True when `id` has the form of an app identifier: at least two segments separated by
// single dots, each segment made of ASCII letters, digits and underscores and starting
// with a letter ("com.playhouse.pretendplay"). At most 255 characters.
bool isAppIdentifier(std::string_view id);

} // namespace stage
