// What the installer adds to the host's web form: four fixed blocks, each inserted after an
// anchor line that belongs to one of the host's own strategies.
#pragma once

#include "installer/form_text/anchored_insertion.h"

#include <array>
#include <string>

namespace deep_harbor::installer {

// The strategy's entry in the host's strategy dropdown.
const std::string& code1();
// The five option fields, each in a hidden container; the last container is left open.
const std::string& code2();
// The call of the strategy's show-and-hide function.
const std::string& code3();
// The show-and-hide function itself, left open at the depth of its else branch.
const std::string& code4();

enum class FormFile { index_html, scripts_js };

struct PatchStep {
    Placement placement;
    FormFile file;
    const std::string& block;
    std::string anchor;  // found anywhere in a line; case and every space count
};

// The steps in the order in which they run.
const std::array<PatchStep, 4>& form_patch_plan();

}  // namespace deep_harbor::installer
