#include "installer/form_text/form_patch_plan.h"

#include <initializer_list>
#include <utility>

namespace deep_harbor::installer {
namespace {

// A block is written as (indentation, content) lines so that its exact whitespace stays
// visible here; an empty content with an indentation gives a line of spaces only.
using Line = std::pair<int, std::string_view>;

std::string block_of(std::initializer_list<Line> lines)
{
    std::string text = "\n";
    for (const auto& [indent, content] : lines) {
        text.append(static_cast<std::size_t>(indent), ' ');
        text += content;
        text += '\n';
    }
    return text;
}

std::string build_code2()
{
    return block_of({
        {36, R"(<div id="dh_mode_container" class="hidden">)"},
        {40, R"(<select id="dh_mode" name="dh_mode" >)"},
        {44, R"(<option value="" disabled selected>Select a mode:</option>)"},
        {44, R"(<option value="immediate">Immediate</option>)"},
        {44, R"(<option value="catch">Catch</option>)"},
        {40, R"(</select>)"},
        {36, R"(</div>)"},
        {0, ""},
        {36, R"(<div id="dh_prog_container" class="hidden">)"},
        {40, R"(<div class="input-row">)"},
        {42, R"-(<input type="text" id="dh_prog" name="dh_prog" placeholder="Enter progressions (e.g. 2,4,6)">)-"},
        {40, R"(</div>)"},
        {36, R"(</div>)"},
        {0, ""},
        {36, R"(<div id="dh_increment_container" class="hidden">)"},
        {40, R"(<select id="dh_increment" name="dh_increment" >)"},
        {44, R"(<option value="" disabled selected>Raise base unit by one chip after a failed progression?</option>)"},
        {44, R"(<option value="True">Yes</option>)"},
        {44, R"(<option value="False">No</option>)"},
        {40, R"(</select>)"},
        {36, R"(</div> )"},
        {0, ""},
        {36, R"(<div id="dh_dummy_type_container" class="hidden">)"},
        {40, R"(<select id="dh_dummy_type" name="dh_dummy_type" >)"},
        {44, R"(<option value="" disabled selected>How to prevent session timeout if waiting?</option>)"},
        {44, R"(<option value="red">Place the min. bet on Red</option>)"},
        {44, R"(<option value="six_ds">Place the min. bet on each of the 6 DS</option>)"},
        {44, R"(<option value="none">None</option>)"},
        {40, R"(</select>)"},
        {36, R"(</div>)"},
        {36, R"(<div id="dummy_every_container" class="hidden">)"},
        {40, R"(<input type="number" id="dummy_every" name="dummy_every" )"
             R"(placeholder="Place the min. bet after N spins (5 by default), based on the action" min="1">)"},
        // The container stays open: the host's end tag that the insertion repeats closes it.
        {37, ""},
    });
}

std::string build_code4()
{
    return block_of({
        {0, R"(function toggleDeepHarborOptions() {)"},
        {2, R"(const strategyDropdown           = document.getElementById("option_menu_strategy");)"},
        {2, R"(const DeepHarModeContainer       = document.getElementById("dh_mode_container");)"},
        {2, R"(const DeepHarMode                = document.getElementById("dh_mode"); // primary mode select)"},
        {2, R"(const DeepHarProgContainer       = document.getElementById("dh_prog_container");)"},
        {2, R"(const DeepHarProg                = document.getElementById("dh_prog");)"},
        {2, R"(const DeepHarIncrContainer       = document.getElementById("dh_increment_container");)"},
        {2, R"(const DeepHarIncr                = document.getElementById("dh_increment");)"},
        {2, R"(const DeepHarWaitActionContainer = document.getElementById("dh_dummy_type_container");)"},
        {2, R"(const DeepHarWaitAction          = document.getElementById("dh_dummy_type");)"},
        {2, R"(const DeepHarWaitAfterContainer  = document.getElementById("dummy_every_container");)"},
        {2, R"(const DeepHarWaitAfter           = document.getElementById("dummy_every");)"},
        {0, ""},
        {2, R"(// === listeners ==============================================================)"},
        {2, R"(DeepHarWaitAction.addEventListener("change", function () {)"},
        {4, R"(DeepHarWaitAfterContainer.classList.toggle("hidden", this.value === "none");)"},
        {2, R"(});)"},
        {0, ""},
        {2, R"(strategyDropdown.addEventListener("change", function () {)"},
        {4, R"(const isDeepHar = this.value === "Reze Ziraze";)"},
        {4, R"(DeepHarModeContainer.classList.toggle("hidden", !isDeepHar);)"},
        {4, R"(DeepHarProgContainer.classList.toggle("hidden", !isDeepHar);)"},
        {4, R"(DeepHarIncrContainer.classList.toggle("hidden", !isDeepHar);)"},
        {4, R"(DeepHarWaitActionContainer.classList.toggle("hidden", !isDeepHar);)"},
        {0, ""},
        {4, R"(if (isDeepHar) {)"},
        {6, R"(DeepHarMode.setAttribute("required", "required");)"},
        {6, R"(DeepHarProg.setAttribute("required", "required");)"},
        {6, R"(DeepHarIncr.setAttribute("required", "required");)"},
        {4, R"(} else {)"},
        {6, R"(DeepHarMode.removeAttribute("required");)"},
        {6, R"(DeepHarProg.removeAttribute("required");)"},
        {6, R"(DeepHarIncr.removeAttribute("required");)"},
        // Open here: the host's lines that the insertion repeats close the else branch, the
        // listener and the function.
    });
}

}  // namespace

const std::string& code1()
{
    static const std::string text = block_of({{44, R"(<option value="Reze Ziraze">Reze Ziraze</option>)"}});
    return text;
}

const std::string& code2()
{
    static const std::string text = build_code2();
    return text;
}

const std::string& code3()
{
    static const std::string text = block_of({{0, "toggleDeepHarborOptions();"}});
    return text;
}

const std::string& code4()
{
    static const std::string text = build_code4();
    return text;
}

const std::array<PatchStep, 4>& form_patch_plan()
{
    static const std::array<PatchStep, 4> steps{{
        {Placement::after_anchor_line, FormFile::index_html, code1(),
         R"(<option value="Silver Compass">Silver Compass</option> )"},
        {Placement::after_next_line, FormFile::index_html, code2(),
         std::string(40, ' ') + R"(<input type="number" id="followYourHotNumber_center_input" )"
                                R"(name="followYourHotNumber_center" placeholder="Your hot number" min="1" max="36">)"},
        {Placement::after_anchor_line, FormFile::scripts_js, code3(), "toggleTilesOptions();"},
        {Placement::after_next_three_lines, FormFile::scripts_js, code4(), R"(followHotNumberInput.value = "";)"},
    }};
    return steps;
}

}  // namespace deep_harbor::installer
