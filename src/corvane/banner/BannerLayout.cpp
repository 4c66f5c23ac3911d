/*
 * Pure arithmetic for both banner versions. thumbDimensions fits the icon side and gap, rowPlaces
 * needs those same values to centre the row, and skinPlacement works alone for the carousel. A
 * type other than vertical counts as horizontal, except in rowPlaces.
 */
#include "corvane/banner/BannerLayout.h"

#include "corvane/CampaignConsumer.h"

namespace corvane {

namespace {
constexpr double MARGIN = 5;
constexpr int ICONS = 3;
} // namespace

ThumbDimensions thumbDimensions(const std::string& type, double contWidth, double contHeight, double thumbSize) {
    const bool vertical = type == VERTICAL;
    const double along = vertical ? contHeight : contWidth;
    const double across = vertical ? contWidth : contHeight;
    double size = thumbSize;
    // A horizontal area of 320 by 80 with size 0 gives (320 - 5) / 3 = 105, which the next step
    // cuts to 80; the gap is then (320 - 240) / 4 = 20.
    if (size == 0 || size * ICONS > along) size = (along - MARGIN) / ICONS;
    if (size > across) size = across;
    return {size, (along - size * ICONS) / (ICONS + 1)};
}

std::vector<rt::Point> rowPlaces(const std::string& type, double contWidth, double contHeight,
                                 const ThumbDimensions& dims) {
    const double step = dims.size + dims.gap;
    std::vector<rt::Point> places;
    if (type == HORIZONTAL) {
        // The last icon has no gap behind it, hence the added gap: size 80, gap 20 and width 320
        // give (320 - 300 + 20) / 2 = 20, so x is 20, 120 and 220.
        const double offset = (contWidth - step * ICONS + dims.gap) / 2;
        for (int i = 0; i < ICONS; ++i) places.push_back({step * i + offset, (contHeight - dims.size) / 2});
    } else if (type == VERTICAL) {
        const double offset = (contHeight - step * ICONS + dims.gap) / 2;
        for (int i = 0; i < ICONS; ++i) places.push_back({(contWidth - dims.size) / 2, step * i + offset});
    }
    return places;
}

SkinPlacement skinPlacement(const BannerParams& p, int align) {
    SkinPlacement out;
    if (p.type == VERTICAL) {
        // Here x is the skin's middle and y its top. With cont_width 145 the scale is 0.5 and h is
        // 120; in a height of 300, alignments -1, 0 and 1 give y 0, 90 and 180.
        out.scale = p.cont_width / SKIN_WIDTH;
        out.x = p.width / 2;
        const double h = SKIN_HEIGHT * out.scale;
        if (align == -1) out.y = 0;
        else if (align == 0) out.y = p.height / 2 - h / 2;
        else if (align == 1) out.y = p.height - h;
    } else {
        out.scale = p.cont_height * 1.15 / SKIN_HEIGHT;
        out.y = 0;
        const double w = SKIN_WIDTH * out.scale;
        if (align == -1) out.x = w / 2;
        else if (align == 0) out.x = p.width / 2;
        else if (align == 1) out.x = p.width - w / 2;
    }
    return out;
}

} // namespace corvane
