// Interface widgets: their rectangles, presses, canvases' order, sliders and labels.
#include <gtest/gtest.h>

#include <string>

#include "HostServicesTest.h"
#include "engine/Ui.h"
#include "platform/Renderer.h"

using namespace engine;
using namespace enginetest;

namespace {

// Builds small trees of widgets under a canvas and checks what comes out of them. The drawing
// tests look at the list returned by run.Draw(), the layout test at screen rectangles, and the
// press tests at the calls noted by a Recorder beside each widget. Pointer events are queued with
// a time first and take effect when the runner is advanced past it. Positions count from the
// lower-left corner of the screen, with y going up.
TEST_F(HostServicesTest, ALabelIsDrawnWithAtMostItsCapOfTextCutBetweenCharacters) {
    GameObject& ui = Make("Canvas");
    ui.Add<Canvas>();
    GameObject& label = Make("song_txt", &ui);
    label.Add<UiRect>().sizeDelta = {200, 40};
    UiText& widget = label.Add<UiText>();
    struct Case {
        std::string text;
        bool cut;
    };
    // A text of exactly the cap stays whole, and one far above it is cut. The last one is made of
    // two-byte characters, where a cut at a fixed byte could fall inside a character.
    const Case cases[] = {
        {std::string(platform::kMaxDrawnTextBytes, 'a'), false},
        {std::string(10u << 20, 'a'), true},
        {[] {  // two-byte characters across the cut
             std::string s;
             while (s.size() < platform::kMaxDrawnTextBytes + 10) s += "\xC3\xA9";
             return s;
         }(),
         true},
    };
    for (const Case& c : cases) {
        widget.text = c.text;
        const platform::DrawList& list = run.Draw();
        // The label is the one thing under the canvas that draws, so item 0 is its text.
        ASSERT_EQ(list.items.size(), 1u);
        const std::string& drawn = std::get<platform::DrawText>(list.items[0]).text;
        EXPECT_LE(drawn.size(), platform::kMaxDrawnTextBytes);
        if (!c.cut) {
            EXPECT_EQ(drawn, c.text);
            continue;
        }
        // Guards the size() - 3 below, which would wrap round for a shorter string.
        ASSERT_GE(drawn.size(), 3u);
        EXPECT_EQ(drawn.substr(drawn.size() - 3), "...");
        EXPECT_EQ(c.text.compare(0, drawn.size() - 3, drawn, 0, drawn.size() - 3), 0) << "a prefix of the text";
        // In UTF-8 the later bytes of a character have 10 as their top bits. The first byte left
        // out must not be one: 0xA9 & 0xC0 is 0x80 and would mean a split character, while 0xC3 &
        // 0xC0 is 0xC0 and starts a new one.
        EXPECT_NE(static_cast<unsigned char>(c.text[drawn.size() - 3]) & 0xC0, 0x80) << "cut before a character";
    }
}

class UiTest : public HostServicesTest {
protected:
    GameObject& Canvas_() {
        GameObject& c = Make("Canvas");
        c.Add<Canvas>().referenceResolution = {540, 960};
        return c;
    }
    // Leaves anchors and pivot at their defaults, the centre, so pos is the offset from the
    // parent's centre in units of the canvas before scaling.
    GameObject& Widget(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
        GameObject& o = Make(name, &parent);
        auto& r = o.Add<UiRect>();
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return o;
    }
};

TEST_F(UiTest, RectanglesScaleWithTheScreenHeight) {
    run.host().SetScreenSize(1080, 1920);
    GameObject& canvas = Canvas_();
    // 1920 / 960 = 2, by which the offsets and sizes below are multiplied.
    EXPECT_FLOAT_EQ(canvas.Get<Canvas>()->ScaleFactor(), 2);
    GameObject& panel = Widget(canvas, "panel", {10, -20}, {100, 50});
    // The pivot is at the screen's centre (540, 960) plus twice (10, -20), so at (560, 920).
    // Taking off half of the 200 by 100 size gives the lower-left corner (460, 870).
    EXPECT_EQ(panel.Get<UiRect>()->ScreenRect(), (Rect{540 + 20 - 100, 960 - 40 - 50, 200, 100}));
    EXPECT_EQ(panel.Position(), (Vec3{560, 920, 0}));
    // Anchored to the lower-left corner of its parent, pivot at its own corner.
    GameObject& corner = Widget(panel, "corner", {5, 5}, {10, 10});
    auto& cr = *corner.Get<UiRect>();
    cr.anchorMin = cr.anchorMax = {0, 0};
    cr.pivot = {0, 0};
    // Starts from the panel's lower-left corner (460, 870) and adds 5 * 2 each way.
    EXPECT_EQ(cr.ScreenRect(), (Rect{460 + 10, 870 + 10, 20, 20}));
    // Stretched across its parent.
    GameObject& fill = Widget(panel, "fill", {0, 0}, {0, 0});
    auto& fr = *fill.Get<UiRect>();
    fr.anchorMin = {0, 0};
    fr.anchorMax = {1, 1};
    // With the anchors apart, sizeDelta is added to the span between them, so a size of zero means
    // exactly as large as the parent.
    EXPECT_EQ(fr.ScreenRect(), (Rect{460, 870, 200, 100}));
    // Setting the position of an interface object moves its pivot there.
    panel.SetPosition({600, 900, 0});
    EXPECT_EQ(panel.Position(), (Vec3{600, 900, 0}));
}

TEST_F(UiTest, PressesGoToTheTopmostTargetAndEachPointerLiftsOnItsOwn) {
    GameObject& canvas = Canvas_();
    // Made first, so that the buttons lie above it and it gets just the presses that miss them.
    GameObject& back = Widget(canvas, "back", {0, 0}, {540, 960});
    back.Add<UiImage>().raycastTarget = true;
    back.Add<Recorder>("back");
    GameObject& left = Widget(canvas, "left", {-135, 0}, {270, 200});
    auto& button = left.Add<UiButton>();
    int clicks = 0;
    button.onClick.push_back([&] { ++clicks; });
    left.Add<Recorder>("left");
    GameObject& right = Widget(canvas, "right", {135, 0}, {270, 200});
    right.Add<UiButton>();
    right.Add<Recorder>("right");
    // Made last and as large as the canvas, so it lies above the buttons. If text took presses,
    // none would reach them.
    GameObject& label = Widget(canvas, "label", {0, 0}, {540, 960});
    label.Add<UiText>();  // text is no raycast target

    run.PointerDownAt(1, {100, 480}, 0.10);   // finger 1 on left
    run.PointerDownAt(2, {400, 480}, 0.12);   // finger 2 on right
    run.PointerUpAt(2, {400, 480}, 0.20);
    // The lift goes to the widget that got the press, so "left" still notes Up1 and the background
    // notes nothing, but it does not count as a click.
    run.PointerUpAt(1, {100, 900}, 0.30);     // lifts away from the button
    run.Tap(0, {100, 480}, 0.5);              // the mouse: a whole click
    run.Tap(0, {270, 900}, 0.7);              // on the background
    run.RunSeconds(1);
    EXPECT_EQ(CallsOf("left"), (Strings{"Awake", "OnEnable", "Start", "Down1", "Up1", "Down0", "Up0"}));
    EXPECT_EQ(CallsOf("right"), (Strings{"Awake", "OnEnable", "Start", "Down2", "Up2"}));
    EXPECT_EQ(CallsOf("back"), (Strings{"Awake", "OnEnable", "Start", "Down0", "Up0"}));
    // The button was pressed twice, by finger 1 and by the mouse, and the mouse alone lifted over
    // it.
    EXPECT_EQ(clicks, 1) << "only the press that lifted on the button clicks";
}

TEST_F(UiTest, HigherCanvasIsOnTopAndInactiveWidgetsAreSkipped) {
    GameObject& low = Canvas_();
    GameObject& high = Make("High");
    // Above the other canvas, whose order is left at its default.
    high.Add<Canvas>().sortingOrder = 5;
    GameObject& a = Widget(high, "a", {0, 0}, {100, 100});
    a.Add<UiButton>();
    a.Add<Recorder>("a");
    GameObject& b = Widget(low, "b", {0, 0}, {100, 100});
    b.Add<UiButton>();
    b.Add<Recorder>("b");
    run.Tap(0, {270, 480}, 0.1);
    run.RunSeconds(0.2);
    EXPECT_EQ(CallsOf("a").back(), "Up0");
    // The same spot is tapped again; with the upper button inactive, the press has to fall through
    // to the lower canvas.
    a.SetActive(false);
    run.Tap(0, {270, 480}, 0.3);
    run.RunSeconds(0.2);
    EXPECT_EQ(CallsOf("b").back(), "Up0");
}

// Canvases of one sorting order are drawn in tree order, whatever the order
// they were made in; a canvas inside another is drawn with it, once.
TEST_F(UiTest, CanvasesOfOneOrderAreDrawnInTreeOrder) {
    // The objects are made top first, but bottom gets its Canvas first, so tree order and the
    // order of the canvases differ.
    GameObject& top = Make("top");
    GameObject& bottom = Make("bottom");
    auto panel = [&](GameObject& canvas, Color color) {
        GameObject& p = Widget(canvas, "panel", {0, 0}, {100, 100});
        p.Add<UiImage>().color = color;
    };
    bottom.Add<Canvas>();
    panel(bottom, Color{0, 0, 255, 255});
    top.Add<Canvas>();
    panel(top, Color{255, 0, 0, 255});
    GameObject& inner = Make("inner", &top);
    // Lower than both outer canvases, yet it must not move behind them: inside another canvas its
    // place comes from the parent.
    inner.Add<Canvas>().sortingOrder = -5;
    panel(inner, Color{0, 255, 0, 255});

    const platform::DrawList& list = run.Draw();
    std::vector<Color> colors;
    // Each panel has a colour of its own, so the first vertex is enough to tell which panel an
    // item belongs to.
    for (auto& item : list.items) colors.push_back(std::get<platform::DrawGeometry>(item).vertices.at(0).color);
    // Red for top, green for the canvas inside it, then blue for bottom; green appears once, so
    // the inner canvas is not drawn a second time by itself.
    EXPECT_EQ(colors, (std::vector<Color>{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}}));
}

TEST_F(UiTest, SliderClampsItsValue) {
    // No range is set, so the limits seen here, 0 and 1, are the slider's defaults.
    auto& s = Make("bar").Add<UiSlider>();
    s.SetValue(1.5f);
    EXPECT_EQ(s.Value(), 1);
    s.SetValue(-2);
    EXPECT_EQ(s.Value(), 0);
}

}  // namespace
