// The HTML subset of text fields and their layout: parse, write back, lay out, measure.
#include "fuzz/FuzzSupport.h"
#include "runtime/text/Html.h"
#include "runtime/text/TextField.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    const std::string html = fuzz::bytes(data, size);
    // The input's length picks the field's modes, so a saved input replays the same way: 30 bytes
    // give multiline, the huge width and no wrapping; 7 bytes give a single line, width 120 and
    // wrapping.
    const bool multiline = size % 2 == 0;
    auto styled = rt::parseHtml(html, rt::TextFormat{}, multiline);
    rt::toHtml(styled);

    auto field = std::make_shared<rt::TextField>();
    field->setWidth(size % 3 == 0 ? 1e300 : 120);
    field->setWordWrap(size % 5 != 0);
    field->setMultiline(multiline);
    field->setHtmlText(html);
    field->htmlText();
    field->textWidth();
    // Reading stops after eight lines to bound the work on long texts.
    for (int line = 0; line < std::min(field->numLines(), 8); ++line) field->getLineText(line);
    field->getLineIndexOfChar(field->length() / 2);
    world.forgetLog();
    return 0;
}
