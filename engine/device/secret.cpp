/*
 * Gives each text conversion the same fixed placeholder without looking at the secret, so not even
 * its length or emptiness shows.
 */
#include "engine/device/secret.h"

#include <ostream>

#include <nlohmann/json.hpp>

namespace stage {

std::ostream& operator<<(std::ostream& out, const SecretString&) { return out << kHiddenText; }
std::string to_string(const SecretString&) { return kHiddenText; }
void to_json(nlohmann::json& out, const SecretString&) { out = kHiddenText; }
void PrintTo(const SecretString&, std::ostream* out) { *out << kHiddenText; }

} // namespace stage
