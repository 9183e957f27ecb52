#include "installer/form_text/form_patch_plan.h"

#include "installer/form_text/block_presence.h"
#include "installer/form_text/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace deep_harbor::installer {
namespace {

std::string spaces(std::size_t count)
{
    return std::string(count, ' ');
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(FormBlocksTest, EveryBlockBeginsAndEndsWithALineBreak)
{
    for (const std::string* block : {&code1(), &code2(), &code3(), &code4()}) {
        ASSERT_GE(block->size(), 2u);
        EXPECT_EQ(block->front(), '\n');
        EXPECT_EQ(block->back(), '\n');
    }
}

TEST(FormBlocksTest, EntryAndCallAreSingleLines)
{
    EXPECT_EQ(code1(), "\n" + spaces(44) + "<option value=\"Reze Ziraze\">Reze Ziraze</option>\n");
    EXPECT_EQ(code3(), "\ntoggleDeepHarborOptions();\n");
}

TEST(FormBlocksTest, FieldsLeaveTheLastContainerOpenAfterALineOfThirtySevenSpaces)
{
    const std::string& fields = code2();
    const std::string ending = spaces(40) +
                               "<input type=\"number\" id=\"dummy_every\" name=\"dummy_every\" placeholder=\"Place the "
                               "min. bet after N spins (5 by default), based on the action\" min=\"1\">\n" +
                               spaces(37) + "\n";
    EXPECT_EQ(fields.substr(fields.size() - ending.size()), ending);
    EXPECT_EQ(occurrences(fields, "<div"), occurrences(fields, "</div>") + 1);
    EXPECT_EQ(occurrences(fields, "\n" + spaces(36) + "</div> \n"), 1u);
    EXPECT_EQ(occurrences(fields, " >\n"), 3u) << "each drop-down list's start tag ends in ' >'";
    EXPECT_EQ(occurrences(fields, "\n\n"), 3u) << "one empty line between each of the first four containers";
}

TEST(FormBlocksTest, FunctionAlignsItsConstantsAndEndsInsideTheElseBranch)
{
    const std::string& function = code4();
    std::size_t constants = 0;
    std::size_t equals_column = std::string::npos;
    for (const std::string_view line : split_lines(function)) {
        if (line.substr(0, 8) == "  const ") {
            ++constants;
            const std::size_t column = line.find(" = ");
            equals_column = std::min(equals_column, column);
            EXPECT_EQ(column, equals_column) << line;
        }
    }
    EXPECT_EQ(constants, 11u);
    const std::string ending = "    } else {\n" + spaces(6) + "DeepHarMode.removeAttribute(\"required\");\n" +
                               spaces(6) + "DeepHarProg.removeAttribute(\"required\");\n" + spaces(6) +
                               "DeepHarIncr.removeAttribute(\"required\");\n";
    EXPECT_EQ(function.substr(function.size() - ending.size()), ending);
    EXPECT_EQ(occurrences(function, "{") - occurrences(function, "}"), 3u) << "else, listener and function open";
}

TEST(FormPatchPlanTest, StepsInOrder)
{
    const auto& plan = form_patch_plan();
    EXPECT_EQ(&plan[0].block, &code1());
    EXPECT_EQ(&plan[1].block, &code2());
    EXPECT_EQ(&plan[2].block, &code3());
    EXPECT_EQ(&plan[3].block, &code4());
    EXPECT_EQ(plan[0].placement, Placement::after_anchor_line);
    EXPECT_EQ(plan[1].placement, Placement::after_next_line);
    EXPECT_EQ(plan[2].placement, Placement::after_anchor_line);
    EXPECT_EQ(plan[3].placement, Placement::after_next_three_lines);
    EXPECT_EQ(plan[0].file, FormFile::index_html);
    EXPECT_EQ(plan[1].file, FormFile::index_html);
    EXPECT_EQ(plan[2].file, FormFile::scripts_js);
    EXPECT_EQ(plan[3].file, FormFile::scripts_js);
    EXPECT_EQ(plan[0].anchor, "<option value=\"Silver Compass\">Silver Compass</option> ");
    EXPECT_EQ(plan[1].anchor, spaces(40) + "<input type=\"number\" id=\"followYourHotNumber_center_input\" "
                                           "name=\"followYourHotNumber_center\" placeholder=\"Your hot number\" "
                                           "min=\"1\" max=\"36\">");
    EXPECT_EQ(plan[2].anchor, "toggleTilesOptions();");
    EXPECT_EQ(plan[3].anchor, "followHotNumberInput.value = \"\";");
}

// A host form reduced to the anchors and the lines that must follow them.
const std::string host_html = spaces(40) + "<select id=\"option_menu_strategy\">\n" + spaces(44) +
                              "<option value=\"Silver Compass\">Silver Compass</option> \n" + spaces(40) +
                              "</select>\n" + spaces(36) + "<div id=\"hot\" class=\"hidden\">\n" +
                              form_patch_plan()[1].anchor + "\n" + spaces(36) + "</div>\n";
const std::string host_js =
    "function toggleHotNumberOptions() {\n"
    "  strategyDropdown.addEventListener(\"change\", function () {\n"
    "    if (isHotNumber) {\n"
    "    } else {\n"
    "      followHotNumberInput.value = \"\";\n"
    "    }\n"
    "  });\n"
    "}\n"
    "toggleTilesOptions();\n";

std::string patched(FormFile file)
{
    std::string text = file == FormFile::index_html ? host_html : host_js;
    for (const PatchStep& step : form_patch_plan()) {
        if (step.file == file) {
            const Insertion insertion = insert_after_anchor(text, step.block, step.anchor, step.placement);
            EXPECT_EQ(insertion.outcome, Insertion::Outcome::inserted) << step.anchor;
            text = insertion.text;
        }
    }
    return text;
}

TEST(FormPatchPlanTest, RepeatedHostLinesCloseWhatTheBlocksLeaveOpen)
{
    const std::string html = patched(FormFile::index_html);
    EXPECT_EQ(occurrences(html, "<div"), occurrences(html, "</div>"));
    const std::string js = patched(FormFile::scripts_js);
    EXPECT_EQ(occurrences(js, "{"), occurrences(js, "}"));
    EXPECT_EQ(occurrences(js, "("), occurrences(js, ")"));
    EXPECT_NE(js.find("\n}\n\nfunction toggleDeepHarborOptions() {\n"), std::string::npos);
    EXPECT_NE(js.find("toggleTilesOptions();\ntoggleDeepHarborOptions();\n"), std::string::npos);
}

TEST(FormPatchPlanTest, EveryBlockIsRecognisedOnceInsertedAndNotBefore)
{
    for (const PatchStep& step : form_patch_plan()) {
        const std::string& host = step.file == FormFile::index_html ? host_html : host_js;
        EXPECT_FALSE(block_stands(host, step.block)) << step.anchor;
        EXPECT_TRUE(block_stands(patched(step.file), step.block)) << step.anchor;
    }
}

}  // namespace
}  // namespace deep_harbor::installer
