// The frame split control: the grid's default cuts and pieces, dragging cuts
// (clamped against their neighbours and the outline), moving and resizing
// the outline band by band, fitting a picture, cutting the pieces at full
// resolution and painting the picture under the cut lines.

#include "FrameSplit.h"
#include "PicFrameMaker.h"

#include "TestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A 405 x 280 split control with its default grid, mouse helpers and a temporary directory for
// picture files.
class FrameSplitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset first so cursor checks do not see a shape left by an earlier test.
        SetAppCursor(Qt::ArrowCursor);
        Split = std::make_unique<TFrameSplit>();
        Split->resize(405, 280);
        // InitSplit sets the outline and the twelve cut points that the tests read and change
        // through Grid.
        Split->InitSplit();
        Grid = Split->Grid();
    }
    void TearDown() override
    {
        // The control goes first, so any cursor change on its destruction is followed by the reset
        // to arrow.
        Split.reset();
        SetAppCursor(Qt::ArrowCursor);
    }

    void Press(int x, int y)
    {
        QTest::mousePress(Split.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }
    void Release(int x, int y)
    {
        QTest::mouseRelease(Split.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    }
    void Move(int x, int y)
    {
        // The left button is in the held buttons, so after Press the control sees this move as a
        // drag.
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), Split->mapToGlobal(QPointF(x, y)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Split.get(), &event);
    }
    // Press at From, move to To, release there.
    void Drag(QPoint from, QPoint to)
    {
        Press(from.x(), from.y());
        Move(to.x(), to.y());
        Release(to.x(), to.y());
    }

    // A failed save fails the test, but the path is still returned.
    QString WritePicture(const QImage& image, const QString& name = QStringLiteral("pic.png"))
    {
        const QString path = Dir.file(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    struct TPiece
    {
        QImage Bitmap;
        int Index;
    };
    // Keeps what ExtractPieces passes to the callback, in the order it is called.
    std::vector<TPiece> Pieces()
    {
        std::vector<TPiece> pieces;
        Split->ExtractPieces([&pieces](const QImage& bitmap, int index) {
            pieces.push_back({bitmap, index});
        });
        return pieces;
    }

    TTempDir Dir;
    std::unique_ptr<TFrameSplit> Split;
    TDSplit* Grid = nullptr;
};

TEST_F(FrameSplitTest, InitSplitPlacesTheDefaultCutsAndPieces)
{
    ASSERT_NE(Grid, nullptr);
    EXPECT_TRUE(Grid->Selected);
    // The outline is the control inset by 10 on each side: 10 to 395 across and 10 to 270 down.
    EXPECT_EQ(Grid->GetRect(), (TGPRect{10, 10, 385, 260}));
    // P0 and P1 cut the top band 20 in from the outline corners, at its centre height 20; P2 marks
    // its lower edge midway across, (30 + 375) / 2 → 202. P3 to P5 do the same for the right band,
    // P6 to P8 for the bottom and P9 to P11 for the left.
    const std::array<TGPPoint, 12> splits{{{30, 20},
                                           {375, 20},
                                           {202, 30},
                                           {385, 50},
                                           {385, 230},
                                           {375, 140},
                                           {30, 260},
                                           {375, 260},
                                           {202, 250},
                                           {20, 50},
                                           {20, 230},
                                           {30, 140}}};
    EXPECT_EQ(Grid->Splits, splits);
    // Pieces run clockwise from the top-left corner: 0 to 2 along the top, 3 to 5 down the right,
    // 6 to 8 back along the bottom, 9 to 11 up the left. Side pieces lie between the bands, e.g.
    // piece 4 from P3.Y 50 to P4.Y 230.
    const std::array<TGPRect, 12> pieces{{{10, 10, 20, 20},
                                          {30, 10, 345, 20},
                                          {375, 10, 20, 20},
                                          {375, 30, 20, 20},
                                          {375, 50, 20, 180},
                                          {375, 230, 20, 20},
                                          {375, 250, 20, 20},
                                          {30, 250, 345, 20},
                                          {10, 250, 20, 20},
                                          {10, 230, 20, 20},
                                          {10, 50, 20, 180},
                                          {10, 30, 20, 20}}};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Grid->PieceRect(i), pieces[i]) << "piece " << i;
}

TEST_F(FrameSplitTest, SplitDragsAreClampedAgainstNeighboursAndTheOutline)
{
    // A press on a split square is not taken: the grid stays selected and
    // only the cut moves.
    Press(30, 20);
    // DragSplit is the index of the pressed cut point.
    EXPECT_EQ(Grid->DragSplit, 0);
    EXPECT_EQ(Grid->DragMode, TMoveObject::DragResizing);
    EXPECT_TRUE(Grid->Selected);
    Move(1000, 20);
    EXPECT_EQ(Grid->Splits[0].X, 374); // one left of P1
    Move(-100, 20);
    EXPECT_EQ(Grid->Splits[0].X, 11); // one inside the outline
    // Releasing ends the drag; the outline was never touched.
    Release(-100, 20);
    EXPECT_EQ(Grid->DragMode, TMoveObject::DragIdle);
    EXPECT_EQ(Grid->GetRect(), (TGPRect{10, 10, 385, 260}));

    // P1 stops one right of P0, which is now at 11.
    Drag({375, 20}, {0, 20});
    EXPECT_EQ(Grid->Splits[1].X, 12);
    // P3 stops one below P2.Y at 30.
    Drag({385, 50}, {385, -50});
    EXPECT_EQ(Grid->Splits[3].Y, 31);
    // P4 stops one above P8.Y at 250.
    Drag({385, 230}, {385, 900});
    EXPECT_EQ(Grid->Splits[4].Y, 249);
    // P7 stops one inside the right edge at 395.
    Drag({375, 260}, {900, 260});
    EXPECT_EQ(Grid->Splits[7].X, 394);
    // P6 stops one left of P7, which is now at 394.
    Drag({30, 260}, {900, 260});
    EXPECT_EQ(Grid->Splits[6].X, 393);
    // P9 stops one above P10.Y at 230.
    Drag({20, 50}, {20, 900});
    EXPECT_EQ(Grid->Splits[9].Y, 229);
    Drag({20, 230}, {20, 0});
    EXPECT_EQ(Grid->Splits[10].Y, 230); // one below P9 at 229
    // Every piece keeps at least one pixel.
    for (int i = 0; i < 12; ++i) {
        EXPECT_GE(Grid->PieceRect(i).Width, 1) << i;
        EXPECT_GE(Grid->PieceRect(i).Height, 1) << i;
    }
}

TEST_F(FrameSplitTest, BandSideDragsRecentreTheirSquares)
{
    // P2 moves only in Y, clamped one inside the top edge at 10. The top band's cuts recentre, 10
    // + (11 - 10) / 2 = 10, and the side cuts P5 and P11 recentre between P2.Y and P8.Y: (11 +
    // 250) / 2 = 130.
    Drag({202, 30}, {500, -100});
    EXPECT_EQ(Grid->Splits[2], (TGPPoint{202, 11})); // X stays
    EXPECT_EQ(Grid->Splits[0].Y, 10);
    EXPECT_EQ(Grid->Splits[1].Y, 10);
    EXPECT_EQ(Grid->Splits[11].Y, 130);
    EXPECT_EQ(Grid->Splits[5].Y, 130);

    // Going down, P2 is held one above P3 and P9 at 50; P0 then sits at 10 + 39 / 2 = 29 and P11
    // at (49 + 250) / 2 = 149.
    Drag({202, 11}, {202, 1000});
    EXPECT_EQ(Grid->Splits[2].Y, 49); // one above P9 and P3
    EXPECT_EQ(Grid->Splits[0].Y, 29);
    EXPECT_EQ(Grid->Splits[11].Y, 149);

    // P8 stops one above the bottom edge at 270. P6 and P7 end on 270, although the top band's
    // 10.5 became 10, and P11 moves to (49 + 269) / 2 = 159.
    Drag({202, 250}, {202, 1000});
    EXPECT_EQ(Grid->Splits[8].Y, 269);
    EXPECT_EQ(Grid->Splits[6].Y, 270);
    EXPECT_EQ(Grid->Splits[7].Y, 270);
    EXPECT_EQ(Grid->Splits[11].Y, 159);

    // P5 stops one right of P11 at 30; P3 and P4 recentre in the wider right band, (31 + 395) / 2
    // = 213.
    Drag({375, 159}, {-1000, 159});
    EXPECT_EQ(Grid->Splits[5].X, 31);
    EXPECT_EQ(Grid->Splits[3].X, 213);
    EXPECT_EQ(Grid->Splits[4].X, 213);

    // P9 keeps its X because the left band did not change.
    Drag({30, 159}, {1000, 159});
    EXPECT_EQ(Grid->Splits[11].X, 30); // P5 at 31 leaves no room
    EXPECT_EQ(Grid->Splits[9].X, 20);
}

TEST_F(FrameSplitTest, EmptyRangeLetsTheLastBoundWin)
{
    Grid->Splits[1].X = 11; // P0 has no room left of P1
    // These fields are set by hand to what a press on P0 would leave, so DragResize can run alone.
    Grid->StartSplits = Grid->Splits;
    Grid->DragSplit = 0;
    Grid->DragMode = TMoveObject::DragResizing;
    Grid->DownX = 30;
    Grid->DownY = 20;
    // P0's range runs from X + 1 = 11 to P1.X - 1 = 10, which is empty.
    Grid->DragResize(25, 20);
    EXPECT_EQ(Grid->Splits[0].X, 11); // at least X + 1 wins over at most 10
}

TEST_F(FrameSplitTest, SplitSquareWinsOverAnOutlineHandle)
{
    Drag({202, 30}, {202, 0}); // P2 to Y + 1: its square covers handle 1's centre
    // Handle 1 is the top middle of the outline, at 202, 10.
    Press(202, 10);
    // The split squares are tested first, so P2 is taken.
    EXPECT_EQ(Grid->DragSplit, 2);
    Release(202, 10);
}

TEST_F(FrameSplitTest, CursorsOverSplitSquares)
{
    // P0 cuts across the top band, so it moves left and right; P8 below moves up and down.
    QMouseEvent hover(QEvent::MouseMove, QPointF(30, 20), Split->mapToGlobal(QPointF(30, 20)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Split.get(), &hover);
    EXPECT_EQ(AppCursorShape(), Qt::SizeHorCursor);
    QMouseEvent hover2(QEvent::MouseMove, QPointF(202, 250), Split->mapToGlobal(QPointF(202, 250)),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Split.get(), &hover2);
    EXPECT_EQ(AppCursorShape(), Qt::SizeVerCursor);
    QMouseEvent hover3(QEvent::MouseMove, QPointF(10, 140), Split->mapToGlobal(QPointF(10, 140)),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Split.get(), &hover3);
    EXPECT_EQ(AppCursorShape(), Qt::SizeHorCursor); // outline handle 3
}

TEST_F(FrameSplitTest, SizingCursorGoesWhenTheControlHidesOrIsDestroyed)
{
    Split->show();
    QMouseEvent hover(QEvent::MouseMove, QPointF(30, 20), Split->mapToGlobal(QPointF(30, 20)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Same rule as for the print preview: hiding and destroying must each bring back the default
    // cursor.
    QApplication::sendEvent(Split.get(), &hover);
    ASSERT_EQ(AppCursorShape(), Qt::SizeHorCursor);
    Split->hide();
    EXPECT_TRUE(AppCursorIsDefault());

    Split->show();
    QApplication::sendEvent(Split.get(), &hover);
    ASSERT_EQ(AppCursorShape(), Qt::SizeHorCursor);
    Split.reset();
    EXPECT_TRUE(AppCursorIsDefault());
}

TEST_F(FrameSplitTest, OutlineResizeMovesWholeBandsAndAcceptsZeroEdges)
{
    // The left edge's middle is at 10 + 260 / 2 = 140.
    Press(10, 140); // handle 3, left middle
    EXPECT_EQ(Grid->DragSplit, -1);
    EXPECT_EQ(Grid->DragHandle, 3);
    // The left edge takes the whole left band along: pieces 0 and 10 keep their widths, and P2 and
    // P8 recentre at (35 + 375) / 2 = 205.
    Move(15, 140);
    EXPECT_EQ(Grid->GetRect(), (TGPRect{15, 10, 380, 260}));
    EXPECT_EQ(Grid->PieceRect(0), (TGPRect{15, 10, 20, 20}));
    EXPECT_EQ(Grid->PieceRect(10), (TGPRect{15, 50, 20, 180}));
    EXPECT_EQ(Grid->Splits[2].X, 205);
    EXPECT_EQ(Grid->Splits[8].X, 205);
    // The top edge piece shrinks to nothing, never below.
    Move(355, 140);
    EXPECT_EQ(Grid->GetRect(), (TGPRect{355, 10, 40, 260}));
    EXPECT_EQ(Grid->PieceRect(1).Width, 0);
    // One more pixel would make that piece negative, so the move is refused and the outline stays.
    Move(356, 140);
    EXPECT_EQ(Grid->GetRect(), (TGPRect{355, 10, 40, 260}));
    Release(356, 140);
}

TEST_F(FrameSplitTest, CornerWithARefusedSecondEdgeMovesNeitherEdge)
{
    // The corner handle moves the left and top edges together, each with its band.
    Press(10, 10); // handle 0
    // Piece 0 moves to 12, 15 at the same size, while the opposite corner piece 6 stays.
    Move(12, 15);  // both accepted
    EXPECT_EQ(Grid->GetRect(), (TGPRect{12, 15, 383, 255}));
    EXPECT_EQ(Grid->PieceRect(0), (TGPRect{12, 15, 20, 20}));
    EXPECT_EQ(Grid->PieceRect(6), (TGPRect{375, 250, 20, 20}));
    const auto placed = Grid->Splits;
    // A left edge at 410 would run past the right band, so the whole corner move is dropped, top
    // edge included.
    Move(410, 20); // the top edge could move, the left edge cannot
    EXPECT_EQ(Grid->GetRect(), (TGPRect{12, 15, 383, 255}));
    EXPECT_EQ(Grid->Splits, placed);
    for (int i = 0; i < 12; ++i) {
        EXPECT_GE(Grid->PieceRect(i).Width, 0) << i;
        EXPECT_GE(Grid->PieceRect(i).Height, 0) << i;
    }
    Release(410, 20);
}

TEST_F(FrameSplitTest, MovingTheGridMovesEveryCutAndIsNotConfined)
{
    const auto before = Grid->Splits;
    // The press is inside the outline and away from the cuts, so the whole grid moves by -450, -20
    // and may leave the control.
    Drag({100, 100}, {-350, 80});
    EXPECT_EQ(Grid->GetRect(), (TGPRect{-440, -10, 385, 260}));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Grid->Splits[i], (TGPPoint{before[i].X - 450, before[i].Y - 20})) << i;
    EXPECT_TRUE(AppCursorIsDefault());
}

TEST_F(FrameSplitTest, LoadPictureFitsByTheRelativelyLargerSideAndResetsTheGrid)
{
    // A moved P0 shows that the load resets the cuts.
    Drag({30, 20}, {60, 20}); // placed cuts are lost by a load
    // 405 / 800 = 0.50625 is below 280 / 200 = 1.4, so the width decides. 200 x 0.50625 = 101.25
    // gives a height of 101, at y = (280 - 101) / 2 = 89.
    Split->LoadPicture(WritePicture(MakeSolid(800, 200, Qt::blue)));
    // 405 / 800 is held as a double just below it: 800 times it truncates
    // to 404.
    EXPECT_EQ(Split->GetScale(), 405.0 / 800.0);
    EXPECT_EQ(Split->GetDisplayRect(), (TGPRect{0, 89, 404, 101}));
    EXPECT_EQ(Split->GetDisplayImage().size(), QSize(404, 101));
    EXPECT_EQ(Grid->GetRect(), Split->GetDisplayRect());
    // The default cuts keep their offsets from the new outline: 0 + 20 and 89 + 10.
    EXPECT_EQ(Grid->Splits[0], (TGPPoint{20, 99}));

    // Equal ratios fit the height.
    Split->LoadPicture(WritePicture(MakeSolid(810, 560, Qt::blue)));
    EXPECT_EQ(Split->GetScale(), 0.5);
    EXPECT_EQ(Split->GetDisplayRect(), (TGPRect{0, 0, 405, 280}));

    // 100 x 0.7 in extended precision lies just below 70.
    Split->LoadPicture(WritePicture(MakeSolid(100, 400, Qt::blue)));
    EXPECT_EQ(Split->GetDisplayRect(), (TGPRect{168, 0, 69, 279}));

    // 405 / 10307 rounded to extended precision and then to a double lies
    // below the double quotient: 10307 times it truncates to 404.
    Split->LoadPicture(WritePicture(MakeSolid(10307, 100, Qt::blue)));
    EXPECT_EQ(Split->GetDisplayRect(), (TGPRect{0, 138, 404, 3}));
}

TEST_F(FrameSplitTest, UndecodableFileKeepsTheEarlierPicture)
{
    Split->LoadPicture(WritePicture(MakeSolid(800, 200, Qt::blue)));
    const QString bad = Dir.write(QStringLiteral("bad.jpg"), QByteArray("not a picture"));
    // The earlier picture, its display rect and the grid all stay as they were.
    EXPECT_THROW(Split->LoadPicture(bad), EImagingError);
    EXPECT_EQ(Split->GetDisplayRect(), (TGPRect{0, 89, 404, 101}));
    EXPECT_EQ(Split->GetLoadedPicture().size(), QSize(800, 200));
    EXPECT_EQ(Grid->GetRect(), (TGPRect{0, 89, 404, 101}));
}

TEST_F(FrameSplitTest, PiecesAreCutFromTheFullResolutionPicture)
{
    // Without a picture the callback is never called.
    EXPECT_TRUE(Pieces().empty()); // nothing without a picture

    // 810 x 560 shows at scale 0.5 and fills the control, so each piece's source is its screen
    // rect doubled; the gradient makes a misplaced cut visible in the pixels.
    const QImage picture = MakeGradient(810, 560);
    Split->LoadPicture(WritePicture(picture));
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const TGPRect r = Grid->PieceRect(i);
        const QRect source(2 * r.X, 2 * r.Y, 2 * r.Width, 2 * r.Height);
        EXPECT_EQ(pieces[i].Index, i);
        // Pieces come out as ARGB32 whatever the source format.
        EXPECT_EQ(pieces[i].Bitmap.format(), QImage::Format_ARGB32);
        EXPECT_TRUE(SamePixels(pieces[i].Bitmap,
                               picture.copy(source).convertToFormat(QImage::Format_ARGB32)))
            << "piece " << i;
    }

    // A TPicFrameMaker can take the pieces too; the 20 screen-pixel bands double to 40.
    TPicFrameMaker maker;
    Split->ExtractPieces(maker);
    EXPECT_EQ(maker.GetTopBand(), 40);
    EXPECT_EQ(maker.GetLeftBand(), 40);
}

TEST_F(FrameSplitTest, PieceSizesRoundHalvesToEven)
{
    // 202 x 140 is enlarged twice: (0, 0, 404, 280) on screen.
    Split->LoadPicture(WritePicture(MakeGradient(202, 140)));
    EXPECT_EQ(Split->GetScale(), 2.0);
    // Piece 0 becomes 21 screen pixels wide and piece 1 384 - 21 = 363; halved, these give 10.5
    // and 181.5.
    Drag({20, 10}, {21, 10});
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 12u);
    EXPECT_EQ(pieces[0].Bitmap.size(), QSize(10, 10));  // 10.5 -> 10
    EXPECT_EQ(pieces[1].Bitmap.size(), QSize(182, 10)); // 181.5 -> 182
}

TEST_F(FrameSplitTest, OnePixelPieceOfAnEnlargedPictureIsEmpty)
{
    // 101 x 70 is enlarged four times.
    Split->LoadPicture(WritePicture(MakeGradient(101, 70)));
    EXPECT_EQ(Split->GetScale(), 4.0);
    // P1 clamps at P0.X + 1 = 21, leaving piece 1 one screen pixel wide: a quarter of a picture
    // pixel, which comes to zero.
    Drag({384, 10}, {0, 10}); // P1 one right of P0
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 12u);
    EXPECT_TRUE(pieces[1].Bitmap.isNull());
    // 20 / 4 = 5 picture pixels each way.
    EXPECT_EQ(pieces[0].Bitmap.size(), QSize(5, 5));
}

TEST_F(FrameSplitTest, PieceOutsideThePictureStaysTransparent)
{
    Split->LoadPicture(WritePicture(MakeSolid(810, 560, Qt::blue)));
    // Piece 0 now covers screen -10 to 10, i.e. picture columns -20 to 20.
    Drag({100, 100}, {90, 100}); // the grid 10 screen pixels left of the picture
    const auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 12u);
    const QImage& corner = pieces[0].Bitmap;
    ASSERT_EQ(corner.size(), QSize(40, 40));
    // Column 5 maps to picture column -15, outside the picture, and stays transparent; column 25
    // maps to 5, inside it.
    EXPECT_EQ(AlphaAt(corner, 5, 5), 0);
    EXPECT_EQ(PixelAt(corner, 25, 5), qRgb(0, 0, 255));
}

TEST_F(FrameSplitTest, PictureLiesUnderTheCutLinesInsideTheBackground)
{
    // Display rect 0, 89, 404, 101, with P0 at (20, 99) and P2.Y at 89 + 20 = 109.
    Split->LoadPicture(WritePicture(MakeSolid(800, 200, Qt::blue)));
    Split->SetBKColor(MakeColorRef(0, 255, 0));
    const QImage image = Split->grab().toImage();
    EXPECT_EQ(PixelAt(image, 200, 20), qRgb(0, 255, 0));  // background above
    EXPECT_EQ(PixelAt(image, 200, 150), qRgb(0, 0, 255)); // picture
    // Cut lines are red by default and drawn over the picture.
    EXPECT_EQ(PixelAt(image, 20, 92), qRgb(255, 0, 0));   // cut at P0.X
    EXPECT_EQ(PixelAt(image, 150, 109), qRgb(255, 0, 0)); // cut at P2.Y
    // The picture ends at x = 403.
    EXPECT_EQ(PixelAt(image, 404, 120), qRgb(0, 255, 0)); // right of the picture
    EXPECT_EQ(PixelAt(image, 0, 89), qRgb(0, 0, 0));      // outline handle 0
    EXPECT_EQ(PixelAt(image, 20, 99), qRgb(0, 0, 0));     // split square P0
}

} // namespace
