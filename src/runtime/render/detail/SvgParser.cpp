/*
 * Turns SVG text into a Document by way of pugixml's tree. parseDocument settles the size first,
 * because Reader needs it to resolve percentages; Reader then walks the elements, working out each
 * node's full style from its parent's and turning shapes and text into path data. Gradients keep
 * their raw attributes during the walk and are resolved after it, as one may name another that
 * comes later. Broken values and unsupported elements are collected in Ignored while reading goes
 * on; bad XML, a wrong root or a missing size throws instead.
 */
#include "runtime/render/detail/SvgParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#include "runtime/core/Error.h"
#include "runtime/render/detail/SvgColor.h"
#include "runtime/render/detail/SvgPath.h"
#include "runtime/render/detail/SvgStyle.h"
#include "runtime/render/detail/SvgText.h"

namespace rt::detail::svg {

// The set keeps the texts sorted and free of duplicates, so the result does not depend on the
// order in which they were noted.
std::string Ignored::summary() const {
    std::string text;
    for (const auto& item : what) text += (text.empty() ? "" : ", ") + item;
    return text;
}

namespace {

class Reader {
public:
    Reader(Document& doc, Ignored& ignored) : doc_(doc), ignored_(ignored) {}

    void readRoot(const pugi::xml_node& svg) {
        doc_.root.kind = Node::Group;
        doc_.root.id = svg.attribute("id").value();
        cairo_matrix_init_identity(&doc_.root.transform);
        Style initial;
        computeStyle(svg, initial, doc_.root.style);
        if (!doc_.root.id.empty()) doc_.byId.emplace(doc_.root.id, &doc_.root);
        readChildren(svg, doc_.root, false);
        resolveGradients();
    }

private:
    // Starts from a copy of the parent's style, so what the element does not set is inherited.
    // Opacity and clip path are reset, because the painter applies them to the group as a whole: a
    // group at 0.5 already fades its children, and copied down it would leave them at 0.25.
    void computeStyle(const pugi::xml_node& el, const Style& parent, Style& s) {
        s = parent;
        s.opacity = 1;
        s.clipPath.clear();
        // Presentation attributes first, then style="" over them.
        for (auto attr : el.attributes()) {
            std::string_view name = attr.name();
            if (isProperty(name)) {
                if (!setProperty(s, parent, name, attr.value()))
                    ignored_.note(std::string(name) + "=\"" + attr.value() + "\"");
            } else if (isIgnoredProperty(name)) {
                ignored_.note(std::string(name) + "=");
            }
        }
        forEachDeclaration(el.attribute("style").value(), [&](std::string_view name, std::string_view value) {
            // setProperty gets the bare value: 'red !important' becomes 'red'.
            if (size_t bang = value.find("!important"); bang != std::string_view::npos) value = trim(value.substr(0, bang));
            if (isProperty(name)) {
                if (!setProperty(s, parent, name, value))
                    ignored_.note("style " + std::string(name) + ": " + std::string(value));
            } else if (isIgnoredProperty(name)) {
                ignored_.note("style " + std::string(name));
            }
        });
    }

    // Returns user units, with a percentage taken of axisSize: 25% on an axis of 200 gives 50. A
    // missing or broken value gives the fallback, and a broken one is also noted.
    double number(const pugi::xml_node& el, const char* name, double axisSize, double fallback = 0) {
        pugi::xml_attribute attr = el.attribute(name);
        if (!attr) return fallback;
        Length l;
        if (!parseLength(attr.value(), l)) {
            ignored_.note(std::string(name) + "=\"" + attr.value() + "\"");
            return fallback;
        }
        return l.percent ? l.value * axisSize : l.value;
    }
    double width() const { return doc_.viewBoxWidth; }
    double height() const { return doc_.viewBoxHeight; }
    // The measure for a circle's r in percent, the same one the painter uses for the radius of a
    // gradient.
    double diagonal() const { return std::sqrt((width() * width() + height() * height()) / 2); }

    // A shape's outline from its attributes; false when the element draws nothing.
    bool shapePath(const pugi::xml_node& el, std::string_view tag, PathData& path) {
        if (tag == "path") {
            // On an error parsePathData returns what came before it, so the outline is kept up to
            // that point.
            std::string error;
            path = parsePathData(el.attribute("d").value(), &error);
            if (!error.empty()) ignored_.note(error);
        } else if (tag == "rect") {
            double w = number(el, "width", width()), h = number(el, "height", height());
            if (w <= 0 || h <= 0) return false;
            // A radius given for one axis serves for both, after its percentage is resolved: an rx
            // of 10% alone, in a drawing 200 wide, makes both 20. Presence is tested apart from
            // the value, so an explicit ry of 0 stays 0.
            bool hasRx = el.attribute("rx"), hasRy = el.attribute("ry");
            double rx = number(el, "rx", width()), ry = number(el, "ry", height());
            if (hasRx && !hasRy) ry = rx;
            if (hasRy && !hasRx) rx = ry;
            path = rectPath(number(el, "x", width()), number(el, "y", height()), w, h, std::max(0.0, rx),
                            std::max(0.0, ry));
        } else if (tag == "circle") {
            double r = number(el, "r", diagonal());
            if (r <= 0) return false;
            path = ellipsePath(number(el, "cx", width()), number(el, "cy", height()), r, r);
        } else if (tag == "ellipse") {
            bool hasRx = el.attribute("rx"), hasRy = el.attribute("ry");
            double rx = number(el, "rx", width()), ry = number(el, "ry", height());
            if (hasRx && !hasRy) ry = rx;
            if (hasRy && !hasRx) rx = ry;
            if (rx <= 0 || ry <= 0) return false;
            path = ellipsePath(number(el, "cx", width()), number(el, "cy", height()), rx, ry);
        } else if (tag == "line") {
            path.moveTo(number(el, "x1", width()), number(el, "y1", height()));
            path.lineTo(number(el, "x2", width()), number(el, "y2", height()));
        } else {
            // Only polyline and polygon are left here, since readElement passes in no other tags.
            path = polyPath(el.attribute("points").value(), tag == "polygon");
        }
        return !path.empty();
    }

    // Joins the text that stands directly inside the element. A child element is noted and its
    // text left out.
    std::string collectText(const pugi::xml_node& el) {
        std::string raw;
        for (auto child : el.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                raw += child.value();
            else if (child.type() == pugi::node_element)
                ignored_.note(std::string("<") + child.name() + "> in <text>");
        }
        // xml:space="default": newlines dropped, tabs to spaces, runs of spaces collapsed, ends trimmed.
        std::string text;
        // A line break joins its neighbours without a gap, and a space is kept only after
        // something that is not a space. A newline, two spaces, 'Hello', a tab, a space and
        // 'World' become 'Hello World'.
        for (char c : raw) {
            if (c == '\n' || c == '\r') continue;
            if (c == '\t') c = ' ';
            if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
            text += c;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    // Does not put the node into its parent: the caller decides where it is kept, or drops it. The
    // parent's style must be complete by now, and the parent must stay at its address, because the
    // node points back to it.
    std::unique_ptr<Node> makeNode(const pugi::xml_node& el, Node& parent, Node::Kind kind) {
        auto node = std::make_unique<Node>();
        node->kind = kind;
        node->parent = &parent;
        node->id = el.attribute("id").value();
        computeStyle(el, parent.style, node->style);
        cairo_matrix_init_identity(&node->transform);
        if (auto t = el.attribute("transform"); t) {
            if (!parseTransform(t.value(), node->transform)) {
                ignored_.note(std::string("transform=\"") + t.value() + "\"");
                // Wipes whatever the failed parse left in the matrix, so the element is drawn
                // untransformed rather than half transformed.
                cairo_matrix_init_identity(&node->transform);
            }
        }
        return node;
    }

    void readChildren(const pugi::xml_node& el, Node& parent, bool inDefs) {
        for (auto child : el.children()) {
            if (child.type() != pugi::node_element) continue;
            readElement(child, parent, inDefs);
        }
    }

    // Gradients and clip paths are handled before the inDefs test, so they are read wherever they
    // stand. Shapes and text need a node only when they are to be drawn in place.
    void readElement(const pugi::xml_node& el, Node& parent, bool inDefs) {
        std::string_view tag = el.name();
        if (tag.starts_with("svg:")) tag.remove_prefix(4);
        if (tag == "linearGradient" || tag == "radialGradient") return readGradient(el, tag == "radialGradient");
        if (tag == "clipPath") {
            auto node = makeNode(el, parent, Node::ClipPath);
            node->clipUserSpace = std::string_view(el.attribute("clipPathUnits").value()) != "objectBoundingBox";
            // Passing false keeps the shapes inside, even when the clip path itself stands in
            // defs. The node then goes to unrendered instead of the parent's children, so it is
            // owned but not drawn, and clipPaths only points to it.
            readChildren(el, *node, false);
            if (!node->id.empty()) doc_.clipPaths.emplace(node->id, node.get());
            doc_.unrendered.push_back(std::move(node));
            return;
        }
        if (tag == "defs") return readChildren(el, parent, true);
        if (tag == "title" || tag == "desc" || tag == "metadata" || tag == "stop") return;
        bool group = tag == "g" || tag == "a";
        bool shape = tag == "path" || tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" ||
                     tag == "polyline" || tag == "polygon";
        if (!group && !shape && tag != "text") {
            ignored_.note("<" + std::string(tag) + ">");
            return;
        }
        if (inDefs) {
            // Drawn only through references (<use>), which our art does not have; gradients and
            // clip paths inside are still read.
            if (group) readChildren(el, parent, true);
            return;
        }
        auto node = makeNode(el, parent, group ? Node::Group : Node::Shape);
        // Returning here destroys the node, so a shape without an outline is neither drawn nor
        // found by its id.
        if (shape && !shapePath(el, tag, node->path)) return;
        if (tag == "text") {
            std::string text = collectText(el);
            if (text.empty()) return;
            node->path = textOutline(text, number(el, "x", width()), number(el, "y", height()), node->style);
        }
        // Groups get no stored box; the painter works theirs out from the children.
        if (group)
            readChildren(el, *node, false);
        else
            node->hasBox = node->path.extents(node->box[0], node->box[1], node->box[2], node->box[3]);
        // The pointer has to be taken before the move, which leaves node null. It stays good
        // afterwards, because the object itself does not move.
        if (!node->id.empty()) doc_.byId.emplace(node->id, node.get());
        parent.children.push_back(std::move(node));
    }

    // Keeps the attributes as text, and only those the element has. resolveGradients must be able
    // to tell an absent attribute, which another gradient may supply, from one that was set to its
    // default value.
    void readGradient(const pugi::xml_node& el, bool radial) {
        Gradient g;
        g.radial = radial;
        for (const char* name : {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy", "gradientUnits",
                                 "gradientTransform", "spreadMethod"})
            if (auto attr = el.attribute(name)) g.attributes.emplace(name, attr.value());
        std::string_view href = el.attribute("xlink:href").value();
        if (href.empty()) href = el.attribute("href").value();
        if (href.starts_with("#")) g.href = std::string(href.substr(1));
        double last = 0;
        for (auto stop : el.children("stop")) {
            Style s; // for currentColor
            computeStyle(stop, Style{}, s);
            GradientStop gs;
            Length offset;
            if (parseLength(stop.attribute("offset").value(), offset)) gs.offset = std::clamp(offset.value, 0.0, 1.0);
            // Offsets may not go backwards: stops at 0.6 and then 0.3 both end up at 0.6.
            gs.offset = std::max(gs.offset, last);
            last = gs.offset;
            gs.color = {0, 0, 0};
            gs.opacity = 1;
            // stop-color and stop-opacity are not inherited: read them here, style="" winning.
            auto readStopProperty = [&](std::string_view name, std::string_view value) {
                if (name == "stop-color") {
                    if (auto c = parseColor(value)) gs.color = *c;
                    else if (trim(value) == "currentColor") gs.color = s.currentColor;
                    else ignored_.note("stop-color=\"" + std::string(value) + "\"");
                } else if (name == "stop-opacity") {
                    parseUnit(value, gs.opacity);
                }
            };
            for (auto attr : stop.attributes()) readStopProperty(attr.name(), attr.value());
            forEachDeclaration(stop.attribute("style").value(), readStopProperty);
            g.stops.push_back(gs);
        }
        std::string id = el.attribute("id").value();
        // Without an id nothing can refer to the gradient, so it is dropped.
        if (!id.empty()) doc_.gradients.emplace(id, std::move(g));
    }

    // Fills in what each gradient takes from the ones it names, then its own geometry.
    void resolveGradients() {
        // A gradient met in a chain may already be resolved and hold values from further along.
        // Those are the ones this walk would reach anyway, so the order of the map does not
        // matter.
        for (auto& [id, g] : doc_.gradients) {
            // Starting with the gradient's own id ends a circular chain: if a names b and b names
            // a, the walk for a stops once b is merged.
            std::set<std::string> seen{id};
            std::string next = g.href;
            bool radial = g.radial;
            while (!next.empty() && seen.insert(next).second) {
                auto found = doc_.gradients.find(next);
                if (found == doc_.gradients.end()) break;
                const Gradient& from = found->second;
                for (const auto& [name, value] : from.attributes) {
                    // Geometry passes only between gradients of one kind; units, transform and spread always.
                    bool geometry = name != "gradientUnits" && name != "gradientTransform" && name != "spreadMethod";
                    // emplace leaves an existing entry alone, so a gradient's own value wins, then
                    // that of the nearest one in the chain.
                    if (!geometry || from.radial == radial) g.attributes.emplace(name, value);
                }
                // Stops are taken as a whole list from the first gradient in the chain that has
                // some; two lists are not mixed.
                if (g.stops.empty()) g.stops = from.stops;
                next = from.href;
            }
            resolveGeometry(g);
        }
    }

    void resolveGeometry(Gradient& g) {
        // The brackets add an empty entry when the attribute is absent. Empty matches none of the
        // names tested here and below, which leaves box units and padding as the defaults.
        g.userSpace = g.attributes["gradientUnits"] == "userSpaceOnUse";
        cairo_matrix_init_identity(&g.transform);
        if (auto t = g.attributes.find("gradientTransform"); t != g.attributes.end())
            if (!parseTransform(t->second, g.transform)) cairo_matrix_init_identity(&g.transform);
        const std::string& spread = g.attributes["spreadMethod"];
        g.extend = spread == "reflect" ? CAIRO_EXTEND_REFLECT : spread == "repeat" ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD;
        // The defaults are percentages because these suit both kinds of units: a fraction of the
        // box, or of the view box.
        auto length = [&](const char* name, const char* fallback) {
            Length l;
            auto found = g.attributes.find(name);
            if (found == g.attributes.end() || !parseLength(found->second, l)) parseLength(fallback, l);
            return l;
        };
        g.x1 = length("x1", "0%");
        g.y1 = length("y1", "0%");
        g.x2 = length("x2", "100%");
        g.y2 = length("y2", "0%");
        g.cx = length("cx", "50%");
        g.cy = length("cy", "50%");
        g.r = length("r", "50%");
        // The focus follows the centre when it is not given: a cx of 30% makes fx 30%, not 50%.
        g.fx = g.attributes.count("fx") ? length("fx", "50%") : g.cx;
        g.fy = g.attributes.count("fy") ? length("fy", "50%") : g.cy;
    }

    Document& doc_;
    Ignored& ignored_;
};

} // namespace

std::unique_ptr<Document> parseDocument(const std::string& text, const std::string& name, Ignored& ignored) {
    pugi::xml_document xml;
    pugi::xml_parse_result result = xml.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!result)
        throw Error("cannot load SVG " + name + ": " + result.description() + " at byte " +
                    std::to_string(result.offset));
    pugi::xml_node svg = xml.document_element();
    std::string_view root = svg.name();
    if (root != "svg" && root != "svg:svg") throw Error("cannot load SVG " + name + ": the root element is not <svg>");

    // Made on the heap before reading, because nodes and byId point at its root, which must not
    // move when the document is returned.
    auto doc = std::make_unique<Document>();
    // The size: the viewBox, else width and height; each stands in for the other.
    Length w{}, h{};
    // Percentages do not count as a size, as there is nothing here to take them of.
    bool hasSize = parseLength(svg.attribute("width").value(), w) && parseLength(svg.attribute("height").value(), h) &&
                   !w.percent && !h.percent && w.value > 0 && h.value > 0;
    double box[4];
    NumberReader in(svg.attribute("viewBox").value());
    // A view box needs four numbers with a positive width and height, and wins if a size is given
    // too. Otherwise the size is used from the origin: 24 by 16 becomes 0 0 24 16.
    bool hasViewBox = in.number(box[0]) && in.number(box[1]) && in.number(box[2]) && in.number(box[3]) && box[2] > 0 &&
                      box[3] > 0;
    if (!hasViewBox) {
        if (!hasSize) throw Error("SVG " + name + ": needs a viewBox or a width and height");
        box[0] = box[1] = 0, box[2] = w.value, box[3] = h.value;
    }
    doc->viewBoxX = box[0], doc->viewBoxY = box[1], doc->viewBoxWidth = box[2], doc->viewBoxHeight = box[3];
    Reader(*doc, ignored).readRoot(svg);
    return doc;
}

} // namespace rt::detail::svg
