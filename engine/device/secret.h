#pragma once
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace stage {

// Text that must never reach a log, a dump or a message: the ads SDK key and unit ids.
// Every way of turning it into text (stream output, to_string, JSON, test printing)
// gives "<hidden>"; only `reveal()` gives the value, for the one place that hands it on.
class SecretString {
public:
    SecretString() = default;
    explicit SecretString(std::string value) : value_(std::move(value)) {}

    const std::string& reveal() const { return value_; }
    bool empty() const { return value_.empty(); }
    bool operator==(const SecretString&) const = default;

private:
    std::string value_;
};

inline constexpr const char* kHiddenText = "<hidden>";

std::ostream& operator<<(std::ostream& out, const SecretString&);
std::string to_string(const SecretString&);
// nlohmann conversion: always "<hidden>". There is no from_json: a secret is read as a
// plain string and wrapped on purpose.
void to_json(nlohmann::json& out, const SecretString&);
// GoogleTest's printer.
void PrintTo(const SecretString&, std::ostream* out);

} // namespace stage
