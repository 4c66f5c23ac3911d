#include "app/Placeholder.h"

#include <string>

#include "runtime/core/Sprite.h"
#include "runtime/render/Drawing.h"

namespace app {

std::shared_ptr<rt::DisplayObject> makePlaceholderScene(int w, int h) {
    // Placeholders {W}, {H}, {CX}, {FLOOR}, {FLOORH}, {TITLEY} are filled in below.
    std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {W} {H}">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffd6e8"/><stop offset="1" stop-color="#fff4fa"/>
    </linearGradient>
  </defs>
  <rect width="{W}" height="{H}" fill="url(#sky)"/>
  <rect y="{FLOOR}" width="{W}" height="{FLOORH}" fill="#c9a3e6"/>
  <g transform="translate({CX},{FLOOR})">
    <ellipse cx="-80" cy="-80" rx="28" ry="55" fill="#b9834f" transform="rotate(20 -80 -80)"/>
    <ellipse cx="80" cy="-80" rx="28" ry="55" fill="#b9834f" transform="rotate(-20 80 -80)"/>
    <ellipse cx="0" cy="-60" rx="90" ry="70" fill="#f2c48d"/>
    <circle cx="-32" cy="-75" r="10" fill="#3b2a20"/><circle cx="32" cy="-75" r="10" fill="#3b2a20"/>
    <ellipse cx="0" cy="-45" rx="16" ry="11" fill="#3b2a20"/>
  </g>
  <text x="{CX}" y="{TITLEY}" text-anchor="middle" font-family="DejaVu Sans, Noto Sans, sans-serif"
        font-weight="bold" font-size="84" fill="#e0448c" stroke="#ffffff" stroke-width="3">Puppy Salon</text>
</svg>)svg";
    // Replaces each occurrence of a key, searching again from the start after every replacement.
    // This ends because the digits put in can never form a key again. The braces belong to the
    // key, so "{FLOOR}" does not match inside "{FLOORH}" and the order of the calls is free.
    auto fill = [&svg](const std::string& key, int value) {
        for (size_t at; (at = svg.find(key)) != std::string::npos;) svg.replace(at, key.size(), std::to_string(value));
    };
    fill("{W}", w);
    fill("{H}", h);
    fill("{CX}", w / 2);
    // The floor's height is the remainder, not h / 4, so that rounding leaves no gap: for h = 750
    // the floor starts at 562 and is 188 high, together exactly 750.
    fill("{FLOORH}", h - h * 3 / 4);
    fill("{FLOOR}", h * 3 / 4);
    fill("{TITLEY}", h / 3);
    auto scene = std::make_shared<rt::Sprite>();
    scene->setName("placeholder");
    scene->addChild(std::make_shared<rt::Drawing>(rt::SvgDocument::fromData(svg, "placeholder scene")));
    return scene;
}

} // namespace app
