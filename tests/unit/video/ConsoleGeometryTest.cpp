#include <gtest/gtest.h>

#include <string>

#include "video/ConsoleGeometry.h"

namespace vantelsor::test {
namespace {

PictureLayout Client(int width, int height, int scrollX = 0, int scrollY = 0) {
    PictureLayout layout;
    layout.clientRect = {0, 0, width, height};
    layout.scrollX = scrollX;
    layout.scrollY = scrollY;
    return layout;
}

TEST(ConsoleGeometry, PictureUpdate) {
    struct Case {
        const char* name;
        PictureLayout before;
        int width, height;
        Rect pictureRect;
        int scrollX, scrollY;
    };
    const Case cases[] = {
        {"larger window: centred, no scrolling",
         Client(1400, 1100, 50, 70),
         1280,
         1024,
         {60, 38, 1340, 1062},
         0,
         0},
        {"odd margin rounds toward zero", Client(1283, 1025), 1280, 1024, {1, 0, 1281, 1024}, 0, 0},
        {"window exactly the picture's size",
         Client(1280, 1024),
         1280,
         1024,
         {0, 0, 1280, 1024},
         0,
         0},
        {"smaller window keeps its scroll offsets",
         Client(800, 600, 100, 200),
         1280,
         1024,
         {0, 0, 800, 600},
         100,
         200},
        {"wider window scrolled right keeps the right edge",
         Client(1100, 600, 280, 0),
         1280,
         1024,
         {0, 0, 1100, 600},
         180,
         0},
        {"narrower window keeps the offset",
         Client(900, 600, 280, 0),
         1280,
         1024,
         {0, 0, 900, 600},
         280,
         0},
        {"taller window scrolled down keeps the bottom edge",
         Client(800, 1000, 0, 424),
         1280,
         1024,
         {0, 0, 800, 1000},
         0,
         24},
        {"wide but short: centred across, scrolled down",
         Client(1400, 500, 30, 40),
         1280,
         1024,
         {60, 0, 1340, 500},
         0,
         40},
        {"no client area yet", Client(0, 0), 1280, 1024, {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureLayout layout = c.before;
        ApplyPictureSize(layout, c.width, c.height);
        EXPECT_EQ(layout.pictureRect, c.pictureRect);
        EXPECT_EQ(layout.scrollX, c.scrollX);
        EXPECT_EQ(layout.scrollY, c.scrollY);
        EXPECT_EQ(layout.pictureWidth, c.width);
        EXPECT_EQ(layout.pictureHeight, c.height);
    }
}

TEST(ConsoleGeometry, ReportsAChangeOnlyWhenThePictureRectangleMoves) {
    PictureLayout layout = Client(1400, 1100);
    EXPECT_TRUE(ApplyPictureSize(layout, 1280, 1024));
    EXPECT_FALSE(ApplyPictureSize(layout, 1280, 1024));
    EXPECT_TRUE(ApplyPictureSize(layout, 1024, 768));
    layout.clientRect = {0, 0, 800, 600};
    EXPECT_TRUE(ApplyPictureSize(layout, 1024, 768));
    // Scrolling changes what is shown, not where: no erase.
    layout.scrollX = 100;
    EXPECT_FALSE(ApplyPictureSize(layout, 1024, 768));
}

// A window of the given client size and scroll offsets after a picture of
// width x height arrived: the layout the view hit-tests and maps against.
PictureLayout Shown(int clientWidth, int clientHeight, int width, int height, int scrollX = 0,
                    int scrollY = 0) {
    PictureLayout layout = Client(clientWidth, clientHeight, scrollX, scrollY);
    ApplyPictureSize(layout, width, height);
    return layout;
}

TEST(ConsoleGeometry, PointerOverThePictureMapsToTargetPixels) {
    struct Case {
        const char* name;
        PictureLayout layout;
        int x, y;
        bool over;
        TargetPoint target;  // checked only over the picture
    };
    // 1280x1024 centred in 1400x1100: picture rectangle (60, 38) .. (1340, 1062).
    const PictureLayout centred = Shown(1400, 1100, 1280, 1024);
    // An 800x600 window scrolled to (480, 424) shows the picture's far corner.
    const PictureLayout scrolled = Shown(800, 600, 1280, 1024, 480, 424);
    // Exactly as wide as the picture (not centred: the scroll offset counts), taller.
    const PictureLayout asWide = Shown(1280, 1124, 1280, 1024, 0, 0);
    // Centred across, scrolled down.
    const PictureLayout wideShort = Shown(1400, 500, 1280, 1024, 30, 40);
    const Case cases[] = {
        {"centred: top-left pixel", centred, 60, 38, true, {0, 0}},
        {"centred: far corner", centred, 1339, 1061, true, {1279, 1023}},
        {"centred: middle", centred, 700, 550, true, {640, 512}},
        {"centred: left margin", centred, 59, 500, false, {}},
        {"centred: top margin", centred, 500, 37, false, {}},
        {"centred: right edge is outside", centred, 1340, 500, false, {}},
        {"centred: bottom edge is outside", centred, 500, 1062, false, {}},
        {"scrolled: window origin", scrolled, 0, 0, true, {480, 424}},
        {"scrolled: far corner", scrolled, 799, 599, true, {1279, 1023}},
        {"scrolled: past the client area", scrolled, 800, 10, false, {}},
        {"as wide, taller", asWide, 10, 60, true, {10, 10}},
        {"as wide, above the picture", asWide, 10, 49, false, {}},
        {"centred across, scrolled down", wideShort, 60, 0, true, {0, 40}},
        {"centred across, scrolled down, far corner", wideShort, 1339, 499, true, {1279, 539}},
        {"no picture yet", Client(800, 600), 10, 10, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverPicture(c.layout, c.x, c.y), c.over);
        if (c.over) {
            EXPECT_EQ(TargetPosition(c.layout, c.x, c.y), c.target);
        }
    }
}

// Every window point over the picture lands on a pixel of the target's screen,
// one window pixel to one target pixel, whatever the window's size and offsets.
TEST(ConsoleGeometry, EveryPointOverThePictureIsATargetPixel) {
    const int w = 640, h = 480;
    const PictureLayout layouts[] = {
        Shown(1000, 800, w, h),          Shown(641, 481, w, h),
        Shown(640, 480, w, h),           Shown(400, 300, w, h, 9, 7),
        Shown(400, 300, w, h, 240, 180), Shown(800, 300, w, h, 0, 100),
        Shown(500, 600, w, h, 140, 0),
    };
    for (const PictureLayout& l : layouts) {
        SCOPED_TRACE(std::to_string(l.clientRect.width()) + "x" +
                     std::to_string(l.clientRect.height()));
        int over = 0;
        for (int y = 0; y < l.clientRect.height(); y += 7) {
            for (int x = 0; x < l.clientRect.width(); x += 7) {
                if (!OverPicture(l, x, y)) continue;
                ++over;
                const TargetPoint t = TargetPosition(l, x, y);
                ASSERT_TRUE(t.x >= 0 && t.x < w && t.y >= 0 && t.y < h) << x << "," << y;
                ASSERT_EQ(TargetPosition(l, x + 1, y + 1), (TargetPoint{t.x + 1, t.y + 1}));
            }
        }
        EXPECT_GT(over, 0);
    }
}

TEST(ConsoleGeometry, ScrollBarsHideWhenThePictureIsSmaller) {
    EXPECT_EQ(ScrollBarFor(1024, 1400), (ScrollBarRange{0, 0}));
    EXPECT_EQ(ScrollBarFor(1280, 1280), (ScrollBarRange{1279, 1280}));
    EXPECT_EQ(ScrollBarFor(1280, 800), (ScrollBarRange{1279, 800}));
    EXPECT_EQ(ScrollBarFor(0, 800), (ScrollBarRange{0, 0}));
}

TEST(ConsoleGeometry, ClientRectangleEdgesAreOrdered) {
    EXPECT_EQ(NormalisedClientRect(800, 600, 0, 0), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(NormalisedClientRect(0, 600, 800, 0), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(NormalisedClientRect(0, 0, 800, 600), (Rect{0, 0, 800, 600}));
}

TEST(ConsoleGeometry, Scrolling) {
    struct Case {
        const char* name;
        ScrollCode code;
        int current, thumb, client, picture;
        int expected;
    };
    const Case cases[] = {
        {"line forward", ScrollCode::kLineForward, 100, 0, 800, 1280, 110},
        {"line back", ScrollCode::kLineBack, 100, 0, 800, 1280, 90},
        {"line forward at the end stays at the end", ScrollCode::kLineForward, 480, 0, 800, 1280,
         480},
        {"line back at the start stays at 0", ScrollCode::kLineBack, 0, 0, 800, 1280, 0},
        {"line back near the start clamps to 0", ScrollCode::kLineBack, 4, 0, 800, 1280, 0},
        {"page forward clamps to the end", ScrollCode::kPageForward, 100, 0, 800, 1280, 480},
        {"page back", ScrollCode::kPageBack, 450, 0, 400, 1280, 50},
        {"thumb track", ScrollCode::kThumbTrack, 0, 321, 800, 1280, 321},
        {"thumb beyond the end clamps", ScrollCode::kThumbTrack, 0, 1000, 800, 1280, 480},
        {"to start", ScrollCode::kToStart, 300, 0, 800, 1280, 0},
        {"to end", ScrollCode::kToEnd, 0, 0, 800, 1280, 480},
        {"thumb released keeps the offset", ScrollCode::kOther, 123, 999, 800, 1280, 123},
        {"picture not larger than the window: always 0", ScrollCode::kLineForward, 0, 0, 1400, 1280,
         0},
        {"exact fit: nothing to scroll", ScrollCode::kToEnd, 0, 0, 1280, 1280, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScrollPosition(c.code, c.current, c.thumb, c.client, c.picture), c.expected);
    }
}

// Fitted: the largest rectangle of the picture's aspect ratio, centred, for
// windows wider, taller, smaller and larger than the picture.
TEST(ConsoleGeometry, FittedPictureKeepsItsAspectRatioBetweenBars) {
    const struct {
        int clientW, clientH, pictureW, pictureH;
        Rect expected;
    } cases[] = {
        {1024, 819, 1280, 1024, {0, 0, 1023, 819}},      // almost the same ratio, smaller
        {1000, 500, 1280, 1024, {187, 0, 812, 500}},     // wide window: bars left and right
        {800, 1000, 1280, 1024, {0, 180, 800, 820}},     // tall window: bars above and below
        {1920, 1200, 1280, 1024, {210, 0, 1710, 1200}},  // larger: scaled up
        {640, 480, 640, 480, {0, 0, 640, 480}},          // exactly the picture
        {3, 1000, 1920, 1080, {0, 499, 3, 500}},         // never thinner than a pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientW) + "x" + std::to_string(c.clientH));
        PictureLayout l = Client(c.clientW, c.clientH, 30, 40);
        l.mode = ViewMode::kFit;
        EXPECT_TRUE(ApplyPictureSize(l, c.pictureW, c.pictureH));
        EXPECT_EQ(l.pictureRect, c.expected);
        EXPECT_EQ(l.scrollX, 0);
        EXPECT_EQ(l.scrollY, 0);
        EXPECT_FALSE(ApplyPictureSize(l, c.pictureW, c.pictureH));  // settled
    }
}

// Fitted, window points map through the scale: the picture's corners and
// middle land on the target's, and every point over the picture is a pixel of
// the target's screen, never past its edge.
TEST(ConsoleGeometry, FittedPointsMapThroughTheScale) {
    PictureLayout l = Client(1000, 500);
    l.mode = ViewMode::kFit;
    ApplyPictureSize(l, 1280, 1024);  // 625 x 500 at 187, 0: a scale of 0.48828125
    EXPECT_EQ(TargetPosition(l, 187, 0), (TargetPoint{0, 0}));
    EXPECT_EQ(TargetPosition(l, 811, 499), (TargetPoint{1277, 1021}));
    EXPECT_EQ(TargetPosition(l, 187 + 312, 250), (TargetPoint{638, 512}));
    EXPECT_FALSE(OverPicture(l, 186, 10));
    EXPECT_FALSE(OverPicture(l, 812, 10));
    int previous = -1;
    for (int x = 187; x < 812; ++x) {
        const TargetPoint t = TargetPosition(l, x, 100);
        ASSERT_GE(t.x, 0);
        ASSERT_LT(t.x, 1280);
        ASSERT_GT(t.x, previous);  // one window pixel is about two target pixels
        previous = t.x;
    }
}

// On a high-density screen the window reports logical pixels: its size times the
// device-pixel ratio is the client area in physical pixels, and a logical point
// lands on the physical pixel it falls in; from there the layout maps as above.
struct RatioCase {
    ViewMode mode;
    double ratio;
    int logicalWidth, logicalHeight;  // the window's client area as the toolkit reports it
    int pictureWidth, pictureHeight;
    double x, y;  // a window point in logical pixels
    bool over;
    TargetPoint target;
};

TEST(ConsoleGeometry, LogicalPointsMapToTargetPixelsAtEveryRatio) {
    const RatioCase cases[] = {
        // 1:1, 500 x 400 at 2 is 1000 x 800: a 640 x 480 picture centred at 180, 160.
        {ViewMode::kOneToOne, 2, 500, 400, 640, 480, 90, 80, true, {0, 0}},
        {ViewMode::kOneToOne, 2, 500, 400, 640, 480, 89.5, 80, false, {}},
        {ViewMode::kOneToOne, 2, 500, 400, 640, 480, 409.75, 319.75, true, {639, 479}},
        {ViewMode::kOneToOne, 2, 500, 400, 640, 480, 410, 100, false, {}},
        {ViewMode::kOneToOne, 2, 500, 400, 640, 480, 250.5, 200.25, true, {321, 240}},
        // 1:1 at 1.25, 400 x 300 is 500 x 375, smaller than the picture: from 0, 0.
        {ViewMode::kOneToOne, 1.25, 400, 300, 640, 480, 0, 0, true, {0, 0}},
        {ViewMode::kOneToOne, 1.25, 400, 300, 640, 480, 399.9, 299.9, true, {499, 374}},
        {ViewMode::kOneToOne, 1.25, 400, 300, 640, 480, 100.4, 50, true, {125, 62}},
        {ViewMode::kOneToOne, 1.25, 400, 300, 640, 480, 0.8, 0.79, true, {1, 0}},
        // 1:1 at 1.5, 600 x 400 is 900 x 600: centred at 130, 60.
        {ViewMode::kOneToOne, 1.5, 600, 400, 640, 480, 87, 40, true, {0, 0}},
        {ViewMode::kOneToOne, 1.5, 600, 400, 640, 480, 86.6, 40, false, {}},
        {ViewMode::kOneToOne, 1.5, 600, 400, 640, 480, 513, 359.9, true, {639, 479}},
        // 1:1 at 1: the logical point is the physical one.
        {ViewMode::kOneToOne, 1, 1000, 800, 640, 480, 180, 160, true, {0, 0}},
        {ViewMode::kOneToOne, 1, 1000, 800, 640, 480, 179.9, 160, false, {}},
        // Fit at 2, 512 x 400 is 1024 x 800: 1280 x 1024 fitted to 1000 x 800 at 12, 0.
        {ViewMode::kFit, 2, 512, 400, 1280, 1024, 6, 0, true, {0, 0}},
        {ViewMode::kFit, 2, 512, 400, 1280, 1024, 5.5, 0, false, {}},
        {ViewMode::kFit, 2, 512, 400, 1280, 1024, 505.5, 399.5, true, {1278, 1022}},
        {ViewMode::kFit, 2, 512, 400, 1280, 1024, 506, 100, false, {}},
        {ViewMode::kFit, 2, 512, 400, 1280, 1024, 256, 200, true, {640, 512}},
        // Fit at 1.25, 819 x 655 is 1024 x 819: 1023 x 819 at 0, 0.
        {ViewMode::kFit, 1.25, 819, 655, 1280, 1024, 400, 300, true, {625, 468}},
        {ViewMode::kFit, 1.25, 819, 655, 1280, 1024, 818.3, 654.9, true, {1278, 1022}},
        // Fit at 1.5, 640 x 360 is 960 x 540: 1920 x 1080 fills it exactly, 2 target pixels each.
        {ViewMode::kFit, 1.5, 640, 360, 1920, 1080, 639.9, 359.9, true, {1918, 1078}},
        {ViewMode::kFit, 1.5, 640, 360, 1920, 1080, 100, 100, true, {300, 300}},
    };
    for (const RatioCase& k : cases) {
        PictureLayout l = Client(PhysicalExtent(k.logicalWidth, k.ratio),
                                 PhysicalExtent(k.logicalHeight, k.ratio));
        l.mode = k.mode;
        ApplyPictureSize(l, k.pictureWidth, k.pictureHeight);
        const int px = PhysicalCoordinate(k.x, k.ratio), py = PhysicalCoordinate(k.y, k.ratio);
        const std::string where = "ratio " + std::to_string(k.ratio) + " point " +
                                  std::to_string(k.x) + "," + std::to_string(k.y);
        ASSERT_EQ(OverPicture(l, px, py), k.over) << where;
        if (k.over) {
            EXPECT_EQ(TargetPosition(l, px, py), k.target) << where;
        }
    }
}

// Physical extents are rounded to the nearest pixel, and a physical pixel's edge
// maps back to the logical point it came from.
TEST(ConsoleGeometry, LogicalAndPhysicalPixels) {
    EXPECT_EQ(PhysicalExtent(819, 1.25), 1024);
    EXPECT_EQ(PhysicalExtent(655, 1.25), 819);
    EXPECT_EQ(PhysicalExtent(333, 1.5), 500);
    EXPECT_EQ(PhysicalExtent(1, 2), 2);
    EXPECT_EQ(PhysicalExtent(640, 1), 640);
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
        for (int physical = 0; physical < 2000; ++physical) {
            ASSERT_EQ(PhysicalCoordinate(LogicalCoordinate(physical, ratio), ratio), physical)
                << ratio << " " << physical;
        }
    }
}

}  // namespace
}  // namespace vantelsor::test
