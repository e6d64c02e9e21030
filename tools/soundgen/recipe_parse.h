#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tools/soundgen/recipe.h"

namespace soundgen {

// A parsed recipe, or the reason it is not one. `error` names the file label and the
// JSON pointer of the offending value: "content/sounds/pop.json: /layers/1/wave:
// unknown wave 'sqare'", or the line and column of a JSON syntax error.
struct RecipeLoad {
    std::optional<Recipe> recipe;
    std::string error;
};

// Parses recipe JSON `text`; `fileLabel` is the name used in error messages.
// Unknown keys, wrong types and out-of-range values are errors. Never throws.
RecipeLoad parseRecipe(std::string_view text, const std::string& fileLabel);

// Reads and parses the recipe file at `path`, labelled in errors as written.
RecipeLoad loadRecipe(const std::filesystem::path& path);

} // namespace soundgen
