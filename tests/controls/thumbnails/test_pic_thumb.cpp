// The thumbnail browser: grid layout and scroll range, hit areas, wheel
// steps, single, range, toggle and right-click selection, painting of
// selected, unselected and disabled browsers, the list itself, and the
// strip mode's buttons and cells.

#include "PicThumb.h"

#include "TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A browser with the values every window of the program gives it: cells
// 100 x 100 with spaces 3, margins 5, a 90 x 90 picture rectangle at (4, 4),
// white cells framed in silver, yellow selection, no names.
class PicThumbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        browser = std::make_unique<TPicThumb>();
        TThumbOptions& o = browser->ThumbOptions();
        o.ButtonWidth = 100;
        o.ButtonHeight = 100;
        o.InnerXSpace = 3;
        o.InnerYSPace = 3;
        o.PicRectLeft = 4;
        o.PicRectTop = 4;
        o.PicRectWidth = 90;
        o.PicRectHeight = 90;
        o.ButtonColor = clWhite;
        o.BKColor = clWhite;
        o.OutFrameStyle = TBevelCut::bvSpace;
        o.OutFrameColor = clSilver;
        o.InnerFrameStyle = TBevelCut::bvNone;
        o.SelectColor = clYellow;
        o.ShowImageName = false;
        // Three columns: Trunc((340 - 5 - 5 - 10) / 103) = 3.
        browser->resize(340, 300);
        browser->show();
    }

    void AddItems(int count)
    {
        // Each file holds one byte and is named f0.okx, f1.okx and so on; the thumbnail callbacks
        // below tell items apart by these names, and the strip test maps names back to indexes
        // through FileList.
        for (int i = 0; i < count; ++i)
            browser->AddFile(dir.write(QStringLiteral("f%1.okx").arg(i), "x"));
        // A failed ASSERT inside this void helper returns only from the helper, so the calling
        // test goes on and reports its own failures.
        ASSERT_EQ(browser->Count(), count);
    }

    // Centre of item i's cell while the view is not scrolled (3 columns).
    static QPoint CellCentre(int i) { return QPoint(56 + (i % 3) * 103, 56 + (i / 3) * 103); }

    void Click(int i, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // Positions are in viewport coordinates, the same ones ThumbIndexAt takes; with three
        // columns item i's centre is 56 + column × 103, the middle of its hit cell that starts at
        // 5 + 3 = 8.
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, keys, CellCentre(i));
    }

    std::vector<int> SelectedItems() const
    {
        // Indexes are walked in ascending order, so results compare directly against sorted
        // vectors such as {1, 5}.
        std::vector<int> result;
        for (int i = 0; i < browser->Count(); ++i)
            if (browser->IsSelected(i))
                result.push_back(i);
        return result;
    }

    void Wheel(int delta)
    {
        const QPointF at(50, 50);
        // Only the vertical angle delta varies; the pixel delta stays empty and the position is
        // fixed at (50, 50) in the viewport.
        QWheelEvent event(at, browser->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(browser->viewport(), &event);
    }

    // Declared before browser, so members are destroyed in reverse: the browser goes first and the
    // temporary folder holding its files after it.
    TTempDir dir;
    std::unique_ptr<TPicThumb> browser;
};

} // namespace

// ---------------------------------------------------------------------------
// Creation and the list

TEST_F(PicThumbTest, StartsIdleEmptyAndInThumbMode)
{
    // Built apart from the fixture's browser, so none of SetUp's options or its resize affect the
    // defaults checked here.
    TPicThumb fresh;
    EXPECT_EQ(fresh.State(), TPicThumb::StateIdle);
    EXPECT_EQ(fresh.ItemIndex, -1);
    EXPECT_EQ(fresh.AnchorIndex(), -1);
    EXPECT_EQ(fresh.ShowMode(), smThumb);
    EXPECT_EQ(fresh.size(), QSize(400, 300));
    EXPECT_EQ(fresh.Count(), 0);
    EXPECT_TRUE(fresh.NullText().isEmpty());
    EXPECT_TRUE(fresh.verticalScrollBar()->hasTracking());
    // Defaults: 128 + 3 pitch, Trunc((400 - 20) / 131) = 2 columns.
    EXPECT_EQ(fresh.CellWidth(), 131);
    EXPECT_EQ(fresh.CellHeight(), 131);
    EXPECT_EQ(fresh.Columns(), 2);
}

TEST_F(PicThumbTest, AddFileTakesExistingFilesWithNameAndShortExtension)
{
    const QString photo = dir.write(QStringLiteral("Summer.jpeg2"), "x");
    const QString plain = dir.write(QStringLiteral("README"), "x");
    // 251 characters plus ".png" make 255, the longest name FileName holds before its terminator
    // at index 255.
    const QString longName =
        dir.write(QString(251, QLatin1Char('n')) + QStringLiteral(".png"), "x");
    browser->AddFile(photo);
    // A missing path and, on the next line, a folder are both skipped, which is why five calls
    // leave three items, kept in the order added.
    browser->AddFile(dir.file(QStringLiteral("missing.png")));
    browser->AddFile(dir.path()); // a folder
    browser->AddFile(plain);
    browser->AddFile(longName);
    ASSERT_EQ(browser->Count(), 3);
    EXPECT_EQ(browser->FileList(), QStringList({photo, plain, longName}));

    const PImageInfor first = browser->Item(0);
    EXPECT_EQ(first->FileNameText(), QStringLiteral("Summer.jpeg2"));
    EXPECT_EQ(first->ExtText(), QStringLiteral(".jpe")); // cut to 4 units
    EXPECT_EQ(first->Ext[4], u'\0');
    // Right after AddFile the sizes, depth, file size and date are zero and HasThumb is false;
    // only the name and extension are filled.
    EXPECT_EQ(first->Width, 0u);
    EXPECT_EQ(first->Height, 0u);
    EXPECT_EQ(first->BitDepth, 0u);
    EXPECT_EQ(first->FileSize, 0u);
    EXPECT_EQ(first->FileDate, 0.0);
    EXPECT_FALSE(first->HasThumb.load());
    // README has no dot, so its extension text is empty.
    EXPECT_TRUE(browser->Item(1)->ExtText().isEmpty());
    EXPECT_EQ(browser->Item(2)->FileNameText().size(), 255);
    EXPECT_EQ(browser->Item(2)->FileName[255], u'\0');
    EXPECT_FALSE(browser->IsSelected(0));
    EXPECT_EQ(browser->ItemIndex, -1);
}

TEST_F(PicThumbTest, ClearEmptiesTheListButKeepsAnchorAndScrollPosition)
{
    AddItems(7);
    // At 150 high the 319-pixel content is taller than the viewport, so a scroll position of 60
    // lies inside the range and is kept.
    browser->resize(340, 150);
    browser->PaintBuffer();
    Click(4);
    browser->SetScrollPosition(60);
    // Clear drops the items and the current index but keeps the anchor and scroll position; the
    // test with an anchor beyond the list relies on this.
    browser->Clear();
    EXPECT_EQ(browser->Count(), 0);
    EXPECT_TRUE(browser->FileList().isEmpty());
    EXPECT_EQ(browser->ItemIndex, -1);
    EXPECT_EQ(browser->AnchorIndex(), 4);
    EXPECT_EQ(browser->ScrollPosition(), 60);
    browser->SetItemIndex(42); // stored without any check
    EXPECT_EQ(browser->ItemIndex, 42);
}

// ---------------------------------------------------------------------------
// Layout, scroll range and wheel

TEST_F(PicThumbTest, SevenItemsInThreeColumnsGiveTheRange319)
{
    AddItems(7);
    // CalcLayout is called directly so the scroll bar's range, page and step can be read without
    // painting.
    browser->CalcLayout();
    EXPECT_EQ(browser->CellWidth(), 103);
    EXPECT_EQ(browser->CellHeight(), 103);
    EXPECT_EQ(browser->Columns(), 3);
    EXPECT_EQ(browser->VertRange(), 319); // 3 rows x 103 + 5 + 5
    EXPECT_EQ(browser->VisibleRows(), 3); // Trunc(300 / 103) + 1
    const QScrollBar* bar = browser->verticalScrollBar();
    const int page = browser->viewport()->height();
    // The page is the viewport's height, not the widget's 300, and the maximum is the 319 range
    // minus that page, floored at 0.
    EXPECT_EQ(bar->pageStep(), page);
    EXPECT_EQ(bar->maximum(), std::max(0, 319 - page));
    // One scroll line is one cell pitch, 103, which the wheel test uses as its step.
    EXPECT_EQ(bar->singleStep(), 103);

    browser->AddFile(dir.write(QStringLiteral("g.okx"), "x"));
    browser->AddFile(dir.write(QStringLiteral("h.okx"), "x"));
    browser->CalcLayout();
    EXPECT_EQ(browser->VertRange(), 319); // 9 items still fill 3 rows
    browser->AddFile(dir.write(QStringLiteral("i.okx"), "x"));
    browser->CalcLayout();
    // Ten items need four rows: 4 × 103 + 10 = 422.
    EXPECT_EQ(browser->VertRange(), 422);
}

TEST_F(PicThumbTest, NarrowBrowserHasOneColumn)
{
    AddItems(3);
    browser->resize(122, 300); // below 5 + 5 + 10 + 103
    browser->CalcLayout();
    // Too narrow for a whole cell, the column count is held at 1 rather than 0, so three items
    // stack into three rows; even 30 pixels still give one column.
    EXPECT_EQ(browser->Columns(), 1);
    EXPECT_EQ(browser->VertRange(), 3 * 103 + 10);
    browser->resize(30, 300);
    browser->CalcLayout();
    EXPECT_EQ(browser->Columns(), 1);
}

TEST_F(PicThumbTest, EmptyListHasOnlyTheMargins)
{
    browser->CalcLayout();
    // With no item there are no rows, leaving only the two margins of 5; 10 fits in the page, so
    // the bar has nothing to scroll.
    EXPECT_EQ(browser->VertRange(), 10);
    EXPECT_EQ(browser->verticalScrollBar()->maximum(), 0);
}

TEST_F(PicThumbTest, WheelScrollsOneLinePerMessage)
{
    AddItems(7);
    browser->resize(340, 150);
    browser->PaintBuffer();
    const int last = 319 - browser->viewport()->height();
    // last is the largest position the bar allows; this makes sure the first step of 103 is not
    // already clamped by it.
    ASSERT_GT(last, 103);
    Wheel(-120);
    // Each wheel event moves exactly one line of 103 in the direction of its sign: -120 and -1
    // both step down once, 240 steps up only once, and positions are held between 0 and last.
    EXPECT_EQ(browser->ScrollPosition(), 103);
    Wheel(0); // Qt sends zero-delta events: nothing
    EXPECT_EQ(browser->ScrollPosition(), 103);
    Wheel(-1);
    EXPECT_EQ(browser->ScrollPosition(), std::min(206, last));
    Wheel(240);
    EXPECT_EQ(browser->ScrollPosition(), std::min(206, last) - 103);
    Wheel(1);
    Wheel(1);
    // From at most 103, two upward steps reach 0, the second held there by the clamp.
    EXPECT_EQ(browser->ScrollPosition(), 0);
}

TEST_F(PicThumbTest, StripModeIgnoresTheWheelAndEmptiesTheRange)
{
    AddItems(7);
    browser->resize(340, 150);
    browser->PaintBuffer();
    browser->SetShowMode(smPic);
    // Switching to the strip mode empties the vertical range at once, and wheel events are then
    // ignored.
    EXPECT_EQ(browser->verticalScrollBar()->maximum(), 0);
    Wheel(-120);
    EXPECT_EQ(browser->ScrollPosition(), 0);
}

// ---------------------------------------------------------------------------
// Hit areas

TEST_F(PicThumbTest, HitAreaIsTheCellInsideItsEdges)
{
    AddItems(7);
    // Item 0's hit-test cell is (8, 8) - (105, 105); its edges do not count.
    EXPECT_EQ(browser->ThumbIndexAt(9, 9), 0);
    EXPECT_EQ(browser->ThumbIndexAt(104, 104), 0);
    // Both hit-cell edges are excluded, so only 9 to 104 count; item 1's cell starts at 8 + 103 =
    // 111, making 112 its first hit column.
    EXPECT_EQ(browser->ThumbIndexAt(8, 50), -1);
    EXPECT_EQ(browser->ThumbIndexAt(50, 8), -1);
    // The painted cell reaches x = 105; that column is not part of the hit.
    EXPECT_EQ(browser->ThumbIndexAt(105, 50), -1);
    EXPECT_EQ(browser->ThumbIndexAt(50, 105), -1);
    EXPECT_EQ(browser->ThumbIndexAt(112, 50), 1);
    EXPECT_EQ(browser->ThumbIndexAt(CellCentre(5).x(), CellCentre(5).y()), 5);
    EXPECT_EQ(browser->ThumbIndexAt(CellCentre(6).x(), CellCentre(6).y()), 6);
    // The empty part of the last row.
    EXPECT_EQ(browser->ThumbIndexAt(CellCentre(7).x(), CellCentre(7).y()), -1);
    // Outside LeftSpace < X < Width - LeftSpace - 10.
    EXPECT_EQ(browser->ThumbIndexAt(5, 50), -1);
    // The right limit is 340 - 5 - 10 = 325 and is excluded, as is the left margin at 5.
    EXPECT_EQ(browser->ThumbIndexAt(325, 50), -1);
}

TEST_F(PicThumbTest, CellRectIsTheHitCellAndEmptyOutsideTheVisibleRows)
{
    AddItems(7);
    browser->resize(340, 100);
    browser->CalcLayout();
    EXPECT_EQ(browser->CellRect(0), (TRect{8, 8, 105, 105}));
    // Rectangles are left, top, right, bottom: item 2 runs from 8 + 2 × 103 = 214 to 105 + 206 =
    // 311.
    EXPECT_EQ(browser->CellRect(2), (TRect{214, 8, 311, 105}));
    // Visible rows: Trunc(100 / 103) + 1 = 1; indexes above 3 lie outside.
    EXPECT_EQ(browser->CellRect(3), (TRect{8, 111, 105, 208}));
    // The non-empty range ends at index VisibleRows × Columns = 1 × 3 = 3, so item 3 still gets
    // its rectangle in the second row while item 4 gets an empty one.
    EXPECT_EQ(browser->CellRect(4), TRect{});
}

TEST_F(PicThumbTest, HitTestFollowsTheScrollPosition)
{
    AddItems(7);
    browser->resize(340, 150);
    browser->PaintBuffer();
    browser->SetScrollPosition(103);
    // The scroll position is added to the viewport y before the hit test: at 103 the first visible
    // row is row 1, and viewport y 56 is content y 159, item 3.
    EXPECT_EQ(browser->ThumbIndexAt(56, 56), 3);
    EXPECT_EQ(browser->FirstRow(), 1);
    browser->SetScrollPosition(50);
    EXPECT_EQ(browser->ThumbIndexAt(56, 6), 0);   // y 56 in the content
    // Content y 110 falls between row 0's hit cell, ending at 105, and row 1's, whose excluded top
    // edge is 111, so no item is hit.
    EXPECT_EQ(browser->ThumbIndexAt(56, 60), -1); // y 110: between the rows
    EXPECT_EQ(browser->ThumbIndexAt(56, 70), 3);  // y 120
}

// ---------------------------------------------------------------------------
// Selection by mouse

TEST_F(PicThumbTest, PlainClickSelectsOneItemAndMakesItCurrent)
{
    AddItems(7);
    Click(4);
    // A plain click replaces the whole selection with one item and sets both the current item and
    // the anchor to it.
    EXPECT_EQ(SelectedItems(), std::vector<int>({4}));
    EXPECT_EQ(browser->ItemIndex, 4);
    EXPECT_EQ(browser->AnchorIndex(), 4);
    EXPECT_EQ(browser->focusWidget(), browser.get()); // the click took the focus
    Click(1);
    EXPECT_EQ(SelectedItems(), std::vector<int>({1}));
    EXPECT_EQ(browser->ItemIndex, 1);
    // The empty part of the last row changes nothing.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(8));
    EXPECT_EQ(SelectedItems(), std::vector<int>({1}));
    EXPECT_EQ(browser->ItemIndex, 1);
}

TEST_F(PicThumbTest, ShiftClickSelectsTheRangeFromTheAnchor)
{
    AddItems(7);
    Click(5, Qt::ShiftModifier); // no anchor yet
    // With the anchor still -1, a Shift-click selects nothing and leaves the current index at -1.
    EXPECT_TRUE(SelectedItems().empty());
    EXPECT_EQ(browser->ItemIndex, -1);

    Click(2);
    Click(5, Qt::ShiftModifier);
    // The range runs from the anchor to the clicked item inclusive; the anchor stays 2 while the
    // current item becomes 5.
    EXPECT_EQ(SelectedItems(), std::vector<int>({2, 3, 4, 5}));
    EXPECT_EQ(browser->ItemIndex, 5);
    EXPECT_EQ(browser->AnchorIndex(), 2);
    Click(0, Qt::ShiftModifier);
    // A new range replaces the old one rather than adding to it, so 3 to 5 drop out, and ranges
    // work downward from the anchor too.
    EXPECT_EQ(SelectedItems(), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(browser->ItemIndex, 0);
    // Shift with Ctrl counts as Shift.
    Click(3, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(SelectedItems(), std::vector<int>({2, 3}));
    EXPECT_EQ(browser->ItemIndex, 3);
}

TEST_F(PicThumbTest, ShiftClickWithAnAnchorBeyondTheListDoesNothing)
{
    AddItems(7);
    Click(6);
    browser->Clear(); // keeps the anchor 6
    AddItems(3);
    // Anchor 6 lies past the three items now listed, so the Shift-click is dropped whole instead
    // of being clipped to the list.
    Click(1, Qt::ShiftModifier);
    EXPECT_TRUE(SelectedItems().empty());
    EXPECT_EQ(browser->ItemIndex, -1);
}

TEST_F(PicThumbTest, CtrlClickTogglesAndKeepsTheCurrentItemOnDeselect)
{
    AddItems(7);
    Click(3);
    Click(3, Qt::ControlModifier);
    // Ctrl toggles only the clicked item; on a deselect the current item stays where it was, here
    // 3.
    EXPECT_TRUE(SelectedItems().empty());
    EXPECT_EQ(browser->ItemIndex, 3);
    Click(5, Qt::ControlModifier);
    Click(1, Qt::ControlModifier);
    EXPECT_EQ(SelectedItems(), std::vector<int>({1, 5}));
    EXPECT_EQ(browser->ItemIndex, 1);
    EXPECT_EQ(browser->AnchorIndex(), 3); // Ctrl leaves the anchor
    Click(5, Qt::ControlModifier);
    // Ctrl-selecting made item 1 current; Ctrl-deselecting 5 leaves it current.
    EXPECT_EQ(SelectedItems(), std::vector<int>({1}));
    EXPECT_EQ(browser->ItemIndex, 1);
}

TEST_F(PicThumbTest, ClickWithAnotherButtonHeldChangesNothing)
{
    AddItems(7);
    Click(2);
    QMouseEvent release(QEvent::MouseButtonRelease, CellCentre(4),
                        browser->viewport()->mapToGlobal(CellCentre(4)), Qt::LeftButton,
                        Qt::RightButton, Qt::NoModifier);
    // Only a release is sent, with Left as its button and Right among the held buttons; the
    // selection from Click(2) stays as it was.
    QApplication::sendEvent(browser->viewport(), &release);
    EXPECT_EQ(SelectedItems(), std::vector<int>({2}));
    EXPECT_EQ(browser->ItemIndex, 2);
    // Alt is no key flag of a click: it counts as a plain click.
    Click(4, Qt::AltModifier);
    EXPECT_EQ(SelectedItems(), std::vector<int>({4}));
}

TEST_F(PicThumbTest, RightClickMovesTheSelectionButNotTheCurrentItem)
{
    AddItems(7);
    Click(2);
    int popups = 0;
    QObject::connect(browser.get(), &TPicThumb::ContextPopup, [&](const QPoint&) { ++popups; });
    QTest::mouseClick(browser->viewport(), Qt::RightButton, Qt::NoModifier, CellCentre(6));
    // A right click on an item selects just that item and moves the anchor to it, while the
    // current item from the left click stays 2.
    EXPECT_EQ(SelectedItems(), std::vector<int>({6}));
    EXPECT_EQ(browser->AnchorIndex(), 6);
    EXPECT_EQ(browser->ItemIndex, 2);
    EXPECT_EQ(popups, 1);
    // With a key held, or on no item, nothing moves.
    QTest::mouseClick(browser->viewport(), Qt::RightButton, Qt::ShiftModifier, CellCentre(0));
    QTest::mouseClick(browser->viewport(), Qt::RightButton, Qt::NoModifier, CellCentre(8));
    EXPECT_EQ(SelectedItems(), std::vector<int>({6}));
}

TEST_F(PicThumbTest, ClicksOnAnEmptyBrowserChangeNothing)
{
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(56, 56));
    // With no items nothing is hit, so neither index nor anchor changes and the browser does not
    // take the focus.
    EXPECT_EQ(browser->ItemIndex, -1);
    EXPECT_EQ(browser->AnchorIndex(), -1);
    EXPECT_EQ(browser->focusWidget(), nullptr); // the focus stays where it was
}

TEST_F(PicThumbTest, ClickAndDoubleClickReachTheHost)
{
    AddItems(3);
    int clicks = 0;
    int doubleClicks = 0;
    int currentAtDouble = -2;
    QObject::connect(browser.get(), &TPicThumb::Click, [&] { ++clicks; });
    QObject::connect(browser.get(), &TPicThumb::DblClick, [&] {
        ++doubleClicks;
        currentAtDouble = browser->ItemIndex;
    });
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2));
    QTest::mouseDClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2));
    // Clicks is only bounded from below because the press and release events of the double click
    // may add Click signals of their own.
    EXPECT_GE(clicks, 1);
    EXPECT_EQ(doubleClicks, 1);
    // The single click made item 2 current, and it is still current when DblClick fires.
    EXPECT_EQ(currentAtDouble, 2);
}

// ---------------------------------------------------------------------------
// Painting

TEST_F(PicThumbTest, SelectedCellIsYellowAndUnselectedWhiteWithASilverFrame)
{
    AddItems(7);
    Click(1);
    const QImage shown = browser->viewport()->grab().toImage();
    // Item 1's painted cell is (112, 8) - (209, 105).
    EXPECT_EQ(PixelAt(shown, 160, 60) & 0xFFFFFF, 0xFFFF00u);  // (255, 255, 0)
    EXPECT_EQ(PixelAt(shown, 113, 9) & 0xFFFFFF, 0xC0C0C0u);   // frame at (L + 1, T + 1)
    EXPECT_EQ(PixelAt(shown, 208, 104) & 0xFFFFFF, 0xC0C0C0u); // and (R - 1, B - 1)
    // The frame sits one pixel inside the painted cell, so the cell's own corner still shows the
    // yellow fill.
    EXPECT_EQ(PixelAt(shown, 112, 8) & 0xFFFFFF, 0xFFFF00u);   // the fill under the frame
    EXPECT_EQ(PixelAt(shown, 60, 60) & 0xFFFFFF, 0xFFFFFFu);   // item 0, unselected
    EXPECT_EQ(PixelAt(shown, 10, 9) & 0xFFFFFF, 0xC0C0C0u);
    // (3, 3) lies in the 5-pixel margin, which shows the white BKColor.
    EXPECT_EQ(PixelAt(shown, 3, 3) & 0xFFFFFF, 0xFFFFFFu); // background
}

TEST_F(PicThumbTest, ThumbnailIsDrawnUnscaledAndCentredInThePictureRectangle)
{
    AddItems(2);
    browser->OnCreateThumb = [](TPicThumb*, const QString& name, TThumbBitmap& bmp, int32_t,
                                int32_t, PImageInfor) {
        // The callback sets the image under the bitmap's own lock.
        std::lock_guard<std::mutex> lock(bmp.Lock());
        // Item 0 small, item 1 larger than the 90 x 90 rectangle.
        bmp.Image = name.endsWith(QStringLiteral("f0.okx")) ? MakeSolid(30, 20, Qt::red)
                                                            : MakeSolid(101, 96, Qt::blue);
    };
    // Thumbnails are built before PaintBuffer, so the painted buffer shows the callbacks' images.
    browser->BuildThumbs();
    browser->PaintBuffer();
    const QImage& shown = browser->BackBuffer();
    // Item 0: picture rectangle (13, 12), 90 x 90; the 30 x 20 picture at
    // (13 + 30, 12 + 35).
    EXPECT_EQ(PixelAt(shown, 43, 47) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(shown, 72, 66) & 0xFFFFFF, 0xFF0000u);
    // The red picture fills x 43 to 72 and y 47 to 66 inclusive; the pixels one past each side
    // stay the white cell fill, so no scaling took place.
    EXPECT_EQ(PixelAt(shown, 42, 47) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(PixelAt(shown, 73, 66) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(PixelAt(shown, 43, 46) & 0xFFFFFF, 0xFFFFFFu);
    // Item 1: picture rectangle (116, 12); 101 x 96 overhangs evenly, left
    // at 116 + Trunc(-11 / 2) = 111, top at 12 - 3 = 9, yet only inside
    // its own cell (112, 8) - (209, 105): the background fill covers the rest.
    EXPECT_EQ(PixelAt(shown, 112, 9) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(PixelAt(shown, 208, 104) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(PixelAt(shown, 111, 50) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(PixelAt(shown, 210, 50) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PicThumbTest, ItemsWithoutThumbnailShowTheDefaultPicture)
{
    AddItems(2);
    browser->ThumbOptions().SetDefaultBMP(MakeSolid(10, 10, Qt::green));
    browser->PaintBuffer();
    const QImage& shown = browser->BackBuffer();
    // (13 + 40, 12 + 40) in both cells.
    EXPECT_EQ(PixelAt(shown, 53, 52) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PixelAt(shown, 156, 61) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PixelAt(shown, 52, 52) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PicThumbTest, DisabledBrowserIsAPlainButtonFaceArea)
{
    AddItems(7);
    Click(0);
    browser->setEnabled(false);
    browser->PaintBuffer();
    const QImage& shown = browser->BackBuffer();
    const QRgb face = ThumbColor(clBtnFace).rgb();
    // Selection, frames, cells and margin all read the same button-face colour: a disabled
    // thumbnail view draws nothing else.
    for (const QPoint& p : {QPoint(50, 50), QPoint(10, 9), QPoint(160, 160), QPoint(3, 3)})
        EXPECT_EQ(PixelAt(shown, p.x(), p.y()), face) << p.x() << "," << p.y();
}

TEST_F(PicThumbTest, EmptyBrowserPaintsTheBackgroundOnly)
{
    browser->ThumbOptions().BKColor = 0x00FF00; // colour reference: green
    browser->PaintBuffer();
    const QImage& shown = browser->BackBuffer();
    // The buffer covers the whole widget size, not only the viewport.
    EXPECT_EQ(shown.size(), browser->size());
    EXPECT_TRUE(
        SamePixels(shown, MakeSolid(shown.width(), shown.height(), Qt::green, shown.format())));
}

TEST_F(PicThumbTest, NamesAreDrawnInTheInverseColourOnSelectedCells)
{
    AddItems(1);
    TThumbOptions& o = browser->ThumbOptions();
    o.ShowImageName = true;
    o.TextLeft = 0;
    o.TextTop = 80;
    o.TextWidth = 97;
    o.TextHeight = 17;
    o.SelectColor = 0x000080; // red as a colour reference; its inverse is cyan
    Click(0);
    browser->PaintBuffer();
    const QImage& shown = browser->BackBuffer();
    bool foundCyan = false;
    // The search covers item 0's text band, y from 8 + 80 = 88 to the cell bottom; the colour
    // reference 0x000080 has red in its low byte, RGB 0x800000, whose inverse is 0xFFFFFF -
    // 0x800000 = 0x7FFFFF.
    for (int y = 88; y < 105 && !foundCyan; ++y)
        for (int x = 9; x < 105 && !foundCyan; ++x)
            foundCyan = (PixelAt(shown, x, y) & 0xFFFFFF) == 0x7FFFFFu;
    EXPECT_TRUE(foundCyan);
}

TEST_F(PicThumbTest, DetailModeShowsNullTextOnAnEmptyList)
{
    browser->SetShowMode(smDetail);
    browser->SetNullText(QStringLiteral("No frames"));
    browser->PaintBuffer();
    const QImage& shown = browser->BackBuffer();
    bool foundText = false;
    for (int y = 150; y < 200 && !foundText; ++y)
        for (int x = 0; x < shown.width() && !foundText; ++x)
            foundText = (PixelAt(shown, x, y) & 0xFFFFFF) != 0xFFFFFFu;
    EXPECT_TRUE(foundText);
    bool upperHalfBlank = true;
    for (int y = 0; y < 150 && upperHalfBlank; ++y)
        for (int x = 0; x < shown.width() && upperHalfBlank; ++x)
            upperHalfBlank = (PixelAt(shown, x, y) & 0xFFFFFF) == 0xFFFFFFu;
    EXPECT_TRUE(upperHalfBlank);
}

TEST_F(PicThumbTest, DetailSeparatorStopsBeforeItsEndPoint)
{
    AddItems(1);
    browser->resize(600, 300);
    TDetailOptions& d = browser->DetailOptions();
    d.ButtonColor = clWhite;
    d.OutFrameStyle = TBevelCut::bvNone;
    d.InnerFrameStyle = TBevelCut::bvSpace;
    d.InnerFrameColor = 0x0000FF; // red as a colour reference
    browser->SetShowMode(smDetail);
    browser->PaintBuffer();
    // Text rectangle of the first cell: left 9 + 140, right 149 + 130, top
    // 8 + 10; the separator runs at y 18 + 15 from 150 up to 278, excluded.
    const QImage& shown = browser->BackBuffer();
    // The separator starts one pixel right of the text rectangle's left edge 149, its last pixel
    // is 277, two left of 279; 0x0000FF as a colour reference is pure red in RGB.
    EXPECT_EQ(PixelAt(shown, 149, 33) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(PixelAt(shown, 150, 33) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(shown, 277, 33) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(shown, 278, 33) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PicThumbTest, DetailCellsAreHitAndKeptWhenDisabled)
{
    AddItems(3);
    browser->resize(600, 300);
    TDetailOptions& d = browser->DetailOptions();
    d.ButtonColor = clWhite;
    d.BKColor = 0x00FF00;
    d.SelectColor = clYellow;
    browser->SetShowMode(smDetail);
    browser->PaintBuffer();
    // Pitch 283 x 123: Trunc((600 - 20) / 283) = 2 columns.
    EXPECT_EQ(browser->Columns(), 2);
    // Three items in two columns make two rows: 2 × 123 + 10 = 256.
    EXPECT_EQ(browser->VertRange(), 2 * 123 + 10);
    // Item 1 starts at 8 + 283 = 291 and spans 277 × 117, the button size less the 3-pixel space,
    // as thumbnail cells span 97 × 97.
    EXPECT_EQ(browser->DetailCellRect(1), (TRect{291, 8, 568, 125}));
    EXPECT_EQ(browser->DetailIndexAt(292, 9), 1);
    // The left edge is excluded as in the thumbnail mode; y 140 is past row 1's top edge 8 + 123 =
    // 131, so (100, 140) hits item 2.
    EXPECT_EQ(browser->DetailIndexAt(291, 9), -1);
    EXPECT_EQ(browser->DetailIndexAt(100, 140), 2);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 60));
    EXPECT_EQ(browser->ItemIndex, 1);
    EXPECT_EQ(SelectedItems(), std::vector<int>({1}));
    // A right click selects nothing outside the thumbnail mode.
    QTest::mouseClick(browser->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(100, 60));
    EXPECT_EQ(SelectedItems(), std::vector<int>({1}));

    browser->setEnabled(false);
    browser->PaintBuffer();
    const QImage& shown = browser->BackBuffer();
    // Unlike the thumbnail mode, a disabled detail view still paints its cells, its selection and
    // the detail set's own green background.
    EXPECT_EQ(PixelAt(shown, 297, 12) & 0xFFFFFF, 0xFFFF00u); // selected, still drawn
    EXPECT_EQ(PixelAt(shown, 12, 12) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(PixelAt(shown, 3, 3) & 0xFFFFFF, 0x00FF00u); // the set's background
}

TEST_F(PicThumbTest, ShowModeChangesTheLookOnlyAtTheNextPaint)
{
    AddItems(3);
    browser->PaintBuffer();
    const QImage before = browser->BackBuffer();
    browser->SetShowMode(smPic);
    // SetShowMode leaves the buffer untouched; only the next PaintBuffer shows the strip.
    EXPECT_TRUE(SamePixels(browser->BackBuffer(), before));
    browser->PaintBuffer();
    EXPECT_FALSE(SamePixels(browser->BackBuffer(), before));
}

// ---------------------------------------------------------------------------
// The strip mode

TEST_F(PicThumbTest, StripButtonsStepThroughTheItemsAndAskForTheBigPicture)
{
    AddItems(4);
    browser->SetShowMode(smPic);
    std::vector<int> drawn;
    browser->OnDrawPic = [&](TPicThumb*, const QString& name, QImage&, int32_t, int32_t) {
        // Records the index of each picture the strip asks the host to draw, found from the name
        // passed.
        drawn.push_back(browser->FileList().indexOf(name));
    };
    browser->PaintBuffer();
    const TSmalThumbOptions& s = browser->SmalThumbOptions();
    // Nine thumbnail cells plus the two buttons at front and back.
    ASSERT_EQ(s.StripCells.size(), 11u);
    const TRect left = s.StripCells.front();
    const TRect right = s.StripCells.back();
    // Strip of 11 x 35 = 385 centred in 340: left Trunc(-45 / 2) = -22.
    EXPECT_EQ(left, (TRect{-22, 5, 10, 37}));
    const QPoint leftButton(5, 20);
    // Five pixels inside each button's left edge; the left button spans -22 to 10, so x 5 falls in
    // it.
    const QPoint rightButton(right.Left + 5, 20);
    ASSERT_LT(rightButton.x(), browser->width());

    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, rightButton);
    EXPECT_EQ(browser->ItemIndex, 0); // -1 + 1
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, leftButton);
    EXPECT_EQ(browser->ItemIndex, 0); // kept at 0 and drawn again
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, rightButton);
    EXPECT_EQ(browser->ItemIndex, 3);
    // Each button press asks for the picture even when the index does not move: the left press at
    // 0 and the last two right presses at 3 repeat it, since steps stop at 0 and at the last item.
    EXPECT_EQ(drawn, std::vector<int>({0, 0, 1, 2, 3, 3, 3}));
    // Stepping also makes the new current item the only selected one.
    EXPECT_EQ(SelectedItems(), std::vector<int>({3}));
}

TEST_F(PicThumbTest, StripCellClickMakesItsItemCurrent)
{
    AddItems(4);
    browser->SetShowMode(smPic);
    browser->SetItemIndex(0);
    browser->PaintBuffer();
    // The middle cell (5) shows item 0; cell 7 item 2.
    EXPECT_EQ(browser->StripFirstIndex(), -4);
    const TRect cell = browser->SmalThumbOptions().StripCells[7];
    // StripCellAt counts both the right and bottom edges, unlike the thumbnail hit test.
    EXPECT_EQ(browser->StripCellAt(cell.Left, cell.Top), 7);
    EXPECT_EQ(browser->StripCellAt(cell.Right, cell.Bottom), 7);
    EXPECT_EQ(browser->StripCellAt(cell.Right + 1, cell.Top), -1); // the gap
    EXPECT_EQ(browser->StripCellAt(cell.Left, cell.Bottom + 1), -1);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.Left + 3, cell.Top + 3));
    EXPECT_EQ(browser->ItemIndex, 2);
    // A cell without an item changes nothing.
    browser->PaintBuffer();
    // After repainting around item 2, cell 9 maps to 2 + 4 = 6, past the last index 3, so clicking
    // it changes nothing.
    const TRect empty = browser->SmalThumbOptions().StripCells[9];
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(empty.Left + 3, empty.Top + 3));
    EXPECT_EQ(browser->ItemIndex, 2);
}

TEST_F(PicThumbTest, StripButtonsOnAnEmptyListLeaveNoCurrentItem)
{
    browser->SetShowMode(smPic);
    int drawCalls = 0;
    browser->OnDrawPic = [&](TPicThumb*, const QString&, QImage&, int32_t, int32_t) {
        ++drawCalls;
    };
    browser->PaintBuffer();
    const TRect right = browser->SmalThumbOptions().StripCells.back();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 20));
    EXPECT_EQ(browser->ItemIndex, -1); // never 0 with no item 0
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(right.Left + 5, 20));
    EXPECT_EQ(browser->ItemIndex, -1);
    // With no items neither button asks the host to draw anything.
    EXPECT_EQ(drawCalls, 0);
}

TEST_F(PicThumbTest, StripShowsTheCurrentItemInTheMiddleCell)
{
    AddItems(3);
    browser->OnCreateThumb = [](TPicThumb*, const QString&, TThumbBitmap& bmp, int32_t, int32_t,
                                PImageInfor) {
        std::lock_guard<std::mutex> lock(bmp.Lock());
        bmp.Image = MakeSolid(8, 8, Qt::red);
    };
    browser->BuildThumbs();
    browser->SetShowMode(smPic);
    browser->SetItemIndex(1);
    browser->PaintBuffer();
    const TSmalThumbOptions& s = browser->SmalThumbOptions();
    const QImage& shown = browser->BackBuffer();
    // Cells 4, 5 and 6 show items 0, 1 and 2, stretched inside a 2-pixel
    // frame of the cell's fill: yellow for the middle one, white otherwise.
    const TRect middle = s.StripCells[5];
    EXPECT_EQ(PixelAt(shown, middle.Left, middle.Top) & 0xFFFFFF, 0xFFFF00u);
    // The corner shows the frame's fill, the stretched picture runs from Left + 2 to Right - 3,
    // and Right - 2 is frame again.
    EXPECT_EQ(PixelAt(shown, middle.Left + 2, middle.Top + 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(shown, middle.Right - 3, middle.Bottom - 3) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(shown, middle.Right - 2, middle.Bottom - 2) & 0xFFFFFF, 0xFFFF00u);
    const TRect first = s.StripCells[4];
    EXPECT_EQ(PixelAt(shown, first.Left, first.Top) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(PixelAt(shown, first.Left + 5, first.Top + 5) & 0xFFFFFF, 0xFF0000u);
    // Cells without an item show the strip's background inside the frame.
    const TRect empty = s.StripCells[3];
    EXPECT_EQ(PixelAt(shown, empty.Left, empty.Top) & 0xFFFFFF, 0xFFFFFFu);
    // Cell 3 maps to item -1, so its inside shows the strip's background, silver by default.
    EXPECT_EQ(PixelAt(shown, empty.Left + 5, empty.Top + 5) & 0xFFFFFF, 0xC0C0C0u);
}

// ---------------------------------------------------------------------------
// Option sets

TEST(ThumbOptionsTest, StripCellsFollowTheCount)
{
    TSmalThumbOptions s;
    // In each count checked, StripCells holds two more cells than the count, and SetThumbCount
    // resizes it.
    EXPECT_EQ(s.ThumbCount(), 9);
    EXPECT_EQ(s.StripCells.size(), 11u);
    s.SetThumbCount(5);
    EXPECT_EQ(s.StripCells.size(), 7u);
    s.ThumbFrameSize = 7;
    s.ShowShaw = false;
    EXPECT_EQ(s.ThumbFrameSize, 7);
    EXPECT_FALSE(s.ShowShaw);
}

TEST(ThumbOptionsTest, DefaultsOfTheThreeSets)
{
    const TThumbOptions t;
    EXPECT_EQ(t.ButtonWidth, 128);
    EXPECT_EQ(t.PicRectWidth, 116);
    EXPECT_EQ(t.PicRectHeight, 95);
    EXPECT_EQ(t.TextTop, 104);
    EXPECT_EQ(t.SelectColor, clNavy);
    EXPECT_EQ(t.ButtonColor, clWhite);
    EXPECT_TRUE(t.ShowImageName);
    const TDetailOptions d;
    EXPECT_EQ(d.ButtonColor, clBtnFace);
    EXPECT_EQ(d.ButtonWidth, 280);
    EXPECT_EQ(d.ButtonHeight, 120);
    EXPECT_EQ(d.PicRectLeft, 10);
    EXPECT_EQ(d.TextLeft, 140);
    EXPECT_EQ(d.TextHeight, 110);
    EXPECT_EQ(d.TextSpace, 15);
    const TSmalThumbOptions s;
    EXPECT_EQ(s.ThumbSize, 32);
    EXPECT_EQ(s.ThumbSelectedColor, clYellow);
    EXPECT_EQ(s.BKColor, clSilver);
    EXPECT_EQ(s.PicInnerSpace, 20);
    EXPECT_FALSE(s.AutoThumbCount);
}

TEST(ThumbOptionsTest, PicturesAreCopiedNeverAdopted)
{
    TThumbOptions t;
    TSmalThumbOptions s;
    {
        QImage picture = MakeSolid(4, 4, Qt::green);
        t.SetDefaultBMP(picture);
        s.SetLButton(picture);
        // The caller's picture is refilled red and then destroyed, yet both stored pictures still
        // read green.
        picture.fill(Qt::red); // the caller's picture changes and goes
    }
    EXPECT_EQ(PixelAt(t.DefaultBMP(), 0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(PixelAt(s.LButton(), 3, 3), qRgb(0, 255, 0));
}

TEST(ThumbOptionsTest, AssignTakesEveryValueAndCopiesFontAndPictures)
{
    TThumbOptions source;
    source.LeftSpace = 1;
    source.BottomSpace = 2;
    source.InnerYSPace = 4;
    source.OutFrameStyle = TBevelCut::bvRaised;
    source.PicRectHeight = 90;
    source.SelectColor = clYellow;
    source.ShowImageName = false;
    source.TextFont().Font = QFont(QStringLiteral("Serif"), 13, QFont::Bold, true);
    source.TextFont().Color = 0x0000FF;
    source.SetDefaultBMP(MakeSolid(3, 2, Qt::blue));
    TPicThumb browser;
    // Plain values are compared directly, the font by value and by address, and the default
    // picture pixel by pixel.
    browser.SetThumbOptions(source);
    const TThumbOptions& target = browser.ThumbOptions();
    EXPECT_EQ(target.LeftSpace, 1);
    EXPECT_EQ(target.BottomSpace, 2);
    EXPECT_EQ(target.InnerYSPace, 4);
    EXPECT_EQ(target.OutFrameStyle, TBevelCut::bvRaised);
    EXPECT_EQ(target.PicRectHeight, 90);
    EXPECT_EQ(target.SelectColor, clYellow);
    EXPECT_FALSE(target.ShowImageName);
    EXPECT_EQ(target.TextFont(), source.TextFont());
    // Equal but at another address: the target holds its own font object.
    EXPECT_NE(&target.TextFont(), &source.TextFont());
    EXPECT_TRUE(SamePixels(target.DefaultBMP(), source.DefaultBMP()));

    TSmalThumbOptions strip;
    strip.SetThumbCount(3);
    strip.ShowShaw = false;
    strip.PicBKColor = clNavy;
    TSmalThumbOptions copy;
    // Assign also sizes StripCells for the copied count: 3 gives 5 cells.
    copy.Assign(strip);
    EXPECT_EQ(copy.ThumbCount(), 3);
    EXPECT_EQ(copy.StripCells.size(), 5u);
    EXPECT_FALSE(copy.ShowShaw);
    EXPECT_EQ(copy.PicBKColor, clNavy);

    TDetailOptions details;
    details.TextSpace = 21;
    details.ButtonColor = clWhite;
    TDetailOptions detailCopy;
    detailCopy.Assign(details);
    EXPECT_EQ(detailCopy.TextSpace, 21);
    EXPECT_EQ(detailCopy.ButtonColor, clWhite);
}

TEST(FitThumbSizeTest, ScalesByTheSmallerRatioInExtendedPrecision)
{
    // Plain doubles give 27 x 90.
    EXPECT_EQ(FitThumbSize(300, 1000, 90, 90), QSize(26, 89));
    // Scale Min(0.5, 40) = 0.5 makes the height 2.5, which becomes 2: results are truncated, not
    // rounded.
    EXPECT_EQ(FitThumbSize(400, 5, 200, 200), QSize(200, 2));
    // A picture smaller than the box both ways keeps its size and is never enlarged.
    EXPECT_EQ(FitThumbSize(50, 40, 90, 90), QSize(50, 40)); // smaller both ways
    EXPECT_EQ(FitThumbSize(90, 40, 90, 90), QSize(90, 40)); // not smaller: scale 1
    EXPECT_EQ(FitThumbSize(180, 180, 90, 90), QSize(90, 90));
    // A zero width gives 0 × 0.
    EXPECT_EQ(FitThumbSize(0, 10, 90, 90), QSize(0, 0));
    // The quotient is rounded once to extended precision and again to the
    // stored double; a plain double quotient rounds once and differs here.
    EXPECT_EQ(FitThumbSize(11371, 10, 90, 90).width(), 90);
    EXPECT_EQ(FitThumbSize(22742, 10, 90, 90).width(), 90);
    EXPECT_EQ(FitThumbSize(28589, 10, 90, 90).width(), 90);
    EXPECT_EQ(FitThumbSize(17675, 10, 90, 90).width(), 89);
}

TEST(FitThumbSizeTest, APngOf300By1000GetsA26By89Thumbnail)
{
    TTempDir dir;
    const QString path = dir.file(QStringLiteral("tall.png"));
    ASSERT_TRUE(MakeSolid(300, 1000, Qt::red).save(path, "PNG"));
    const QImage picture = DecodeImageFile(path);
    // The decoded file's real size gives the same 26 × 89 as the bare numbers in the test above.
    EXPECT_EQ(FitThumbSize(picture.width(), picture.height(), 90, 90), QSize(26, 89));
}
