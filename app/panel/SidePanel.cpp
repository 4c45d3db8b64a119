/*
 * Builds three tabs of the side panel into pages made by its window and fills them from folders
 * under the program folder. Each category list feeds ReloadCategory, which stops and clears its
 * browser, appends the matching files through AddFolderFiles and builds the thumbnails: on the
 * worker for frames, at once for clip art. The PNG tab has a single folder, filled in
 * FillAtStartUp. The browsers call the static thumbnail callbacks once per file. The double-click
 * and "Add to Photo" commands hand the selected file to the canvas. SetPanelOptions and
 * thuFrameCreateThumb are static, so the frame picker dialog uses them too.
 */
#include "SidePanel.h"

#include "FrameMaker.h"
#include "HandlerGuard.h"
#include "OpenPictureDialog.h"
#include "QynKadrix.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <mutex>

namespace {

// Every entry of a folder but "." and "..", hidden and special ones
// included, by name ignoring case.
QStringList FolderEntries(const QString& Folder)
{
    const QDir dir(Folder);
    // QDir with an empty path means the current directory, so an empty Folder is turned away
    // before the working directory would be listed.
    if (Folder.isEmpty() || !dir.exists())
        return {};
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDir::Name | QDir::IgnoreCase);
}

// Lower case of the letters A to Z only.
QString AsciiLower(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        // Other letters keep their case, so ".PNG" becomes ".png" while a non-ASCII letter matches
        // only itself.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

// The text without leading and trailing blanks and control characters.
QString TrimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Any character at or below the space counts as blank, so "\t Oak \n" becomes "Oak" and a text
    // made only of such characters becomes empty.
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

QPushButton* Button(const QString& caption)
{
    auto* button = new QPushButton(caption);
    // Without auto-default, a button that gets focus does not become the one Enter presses.
    button->setAutoDefault(false);
    return button;
}

// A tab page's column: narrow margins, so that three 100-pixel cells fit
// beside each other in the panel's 341 pixels.
QVBoxLayout* PageLayout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    // A row of cells from SetPanelOptions takes 5 + 3 × 100 + 2 × 3 + 5 = 316 pixels.
    layout->setContentsMargins(2, 4, 2, 2);
    layout->setSpacing(4);
    return layout;
}

} // namespace

TSidePanel::TSidePanel(TQynKadrix* Canvas, TProgramFolderFunc ProgramFolder, QWidget* FramePage,
                       QWidget* PngPage, QWidget* ClipArtPage)
    : m_canvas(Canvas), m_programFolder(std::move(ProgramFolder)), m_host(FramePage)
{
    BuildFrameTab(FramePage);
    BuildPngTab(PngPage);
    BuildClipArtTab(ClipArtPage);

    // Parented to the top-level window, so it is freed with that window and not with the panel;
    // the QPointer member turns null once it is gone.
    OpenPictureDialog2 =
        new TOpenPictureDialog(FramePage->window(), {QStringLiteral("png (*.png)")});
    OpenPictureDialog2->setDefaultSuffix(QStringLiteral("png"));
}

TSidePanel::~TSidePanel() = default;

void TSidePanel::SetPanelOptions(TPicThumb& Thumb)
{
    TThumbFont font;
    font.Font = QFont(QStringLiteral("MS Sans Serif"));
    font.Font.setPixelSize(11);
    font.Color = clWindowText;

    TThumbOptions& o = Thumb.ThumbOptions();
    // The small-thumb and detail options are set as well, so a later switch away from smThumb
    // finds them ready.
    o.LeftSpace = o.RightSpace = o.TopSpace = o.BottomSpace = 5;
    o.ButtonWidth = 100;
    o.ButtonHeight = 100;
    o.InnerXSpace = 3;
    o.InnerYSPace = 3;
    o.PicRectLeft = 4;
    o.PicRectTop = 4;
    // A 90 × 90 picture rectangle at (4, 4) leaves 6 pixels to the right and below it in the
    // 100-pixel cell.
    o.PicRectWidth = 90;
    o.PicRectHeight = 90;
    o.ButtonColor = clWhite;
    o.BKColor = clWhite;
    o.OutFrameColor = clSilver;
    o.OutFrameStyle = TBevelCut::bvSpace;
    o.InnerFrameColor = clSilver;
    o.InnerFrameStyle = TBevelCut::bvNone;
    o.SelectColor = clYellow;
    o.ShowImageName = false;
    o.SetTextFont(font);
    o.TextLeft = 6;
    o.TextTop = 104;
    o.TextWidth = 116;
    o.TextHeight = 0;

    TSmalThumbOptions& s = Thumb.SmalThumbOptions();
    s.LeftSpace = s.TopSpace = s.RightSpace = s.BottomSpace = 5;
    s.SetThumbCount(9);
    s.ThumbSize = 32;
    s.ThumbFrameSize = 2;
    s.ThumbFrameColor = clWhite;
    s.ThumbSelectedColor = clYellow;
    s.ThumbSpace = 3;
    s.ThumbPicSpace = 5;
    s.PicInnerSpace = 20;
    s.ShowShaw = true;
    s.BKColor = clSilver;
    s.PicBKColor = clWhite;
    s.AutoThumbCount = false;

    TDetailOptions& d = Thumb.DetailOptions();
    d.LeftSpace = d.RightSpace = d.TopSpace = d.BottomSpace = 5;
    d.ButtonColor = clBtnFace;
    d.BKColor = clWhite;
    d.OutFrameColor = clSilver;
    d.OutFrameStyle = TBevelCut::bvSpace;
    d.InnerFrameColor = clSilver;
    d.InnerFrameStyle = TBevelCut::bvSpace;
    d.InnerXSpace = 3;
    d.InnerYSPace = 3;
    d.ButtonWidth = 280;
    d.ButtonHeight = 120;
    d.PicRectLeft = 10;
    d.PicRectTop = 8;
    d.PicRectWidth = 120;
    d.PicRectHeight = 100;
    d.SetTextFont(font);
    d.TextLeft = 140;
    d.TextTop = 10;
    d.TextWidth = 130;
    d.TextHeight = 110;
    d.TextSpace = 15;
    d.SelectColor = clNavy;

    Thumb.SetShowMode(smThumb);
    // One scroll step of 103 is a cell's 100-pixel height plus InnerYSPace's 3, so each arrow
    // click moves the list by one row.
    Thumb.verticalScrollBar()->setSingleStep(103);
    Thumb.verticalScrollBar()->setTracking(true);
}

// ---------------------------------------------------------------------------
// The tabs

void TSidePanel::BuildFrameTab(QWidget* page)
{
    lblFrameCategory = new QLabel(QStringLiteral("Frame"));
    lsbFrame = new QComboBox;
    lsbFrame->setEditable(false);
    btnNew = Button(QStringLiteral("New"));
    pmNew = new QMenu(btnNew);
    mNewSimpleFrame = pmNew->addAction(QStringLiteral("New Simple Frame"));
    mNewOrnateFrame = pmNew->addAction(QStringLiteral("New Ornate Frame"));
    mNewPictureFrame = pmNew->addAction(QStringLiteral("New Picture Frame"));
    btnNew->setMenu(pmNew);
    btnEdit = Button(QStringLiteral("Edit"));
    SpTBXButton6 = Button(QStringLiteral("Add to Photo"));
    btnSaveFrame = Button(QStringLiteral("Save"));
    thuFrame = new TPicThumb;
    SetPanelOptions(*thuFrame);
    thuFrame->setToolTip(QStringLiteral("Double click the frame to add it to the photo"));
    thuFrame->OnCreateThumb = &TSidePanel::thuFrameCreateThumb;

    auto* bar = new QHBoxLayout;
    bar->addWidget(lblFrameCategory);
    bar->addWidget(lsbFrame, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnNew, btnEdit, SpTBXButton6, btnSaveFrame})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = PageLayout(page);
    layout->addLayout(bar);
    layout->addLayout(buttons);
    layout->addWidget(thuFrame, 1);

    connect(lsbFrame, &QComboBox::activated, this, Guarded(m_host, [this] { lsbFrameChange(); }));
    connect(thuFrame, &TPicThumb::DblClick, this, Guarded(m_host, [this] { thuFrameDblClick(); }));
    connect(SpTBXButton6, &QPushButton::clicked, this,
            Guarded(m_host, [this] { SpTBXButton6Click(); }));
}

void TSidePanel::BuildPngTab(QWidget* page)
{
    SpTBXButton7 = Button(QStringLiteral("Add to Photo"));
    SpTBXButton8 = Button(QStringLiteral("Load Png Frame From File"));
    thPng = new TPicThumb;
    SetPanelOptions(*thPng);
    thPng->OnCreateThumb = &TSidePanel::thPngCreateThumb;

    auto* bar = new QHBoxLayout;
    bar->addWidget(SpTBXButton7);
    bar->addWidget(SpTBXButton8);
    bar->addStretch();
    auto* layout = PageLayout(page);
    layout->addLayout(bar);
    layout->addWidget(thPng, 1);

    connect(thPng, &TPicThumb::DblClick, this, Guarded(m_host, [this] { thPngDblClick(); }));
    connect(SpTBXButton7, &QPushButton::clicked, this,
            Guarded(m_host, [this] { SpTBXButton7Click(); }));
    connect(SpTBXButton8, &QPushButton::clicked, this,
            Guarded(m_host, [this] { SpTBXButton8Click(); }));
}

void TSidePanel::BuildClipArtTab(QWidget* page)
{
    lblPicture = new QLabel(QStringLiteral("Picture"));
    lsbPicture = new QComboBox;
    lsbPicture->setEditable(false);
    SpTBXButton3 = Button(QStringLiteral("Add to Photo"));
    SpTBXButton9 = Button(QStringLiteral("Load clipart from file"));
    thuPicture = new TPicThumb;
    SetPanelOptions(*thuPicture);
    // Clip art uses the PNG callback: each picture is decoded and scaled to fit, not rendered as a
    // frame.
    thuPicture->OnCreateThumb = &TSidePanel::thPngCreateThumb;

    auto* bar = new QHBoxLayout;
    bar->addWidget(lblPicture);
    bar->addWidget(lsbPicture, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpTBXButton3);
    buttons->addWidget(SpTBXButton9);
    buttons->addStretch();
    auto* layout = PageLayout(page);
    layout->addLayout(bar);
    layout->addLayout(buttons);
    layout->addWidget(thuPicture, 1);

    connect(lsbPicture, &QComboBox::activated, this,
            Guarded(m_host, [this] { lsbPictureChange(); }));
    connect(thuPicture, &TPicThumb::DblClick, this,
            Guarded(m_host, [this] { thuPictureDblClick(); }));
    connect(SpTBXButton3, &QPushButton::clicked, this,
            Guarded(m_host, [this] { SpTBXButton3Click(); }));
    connect(SpTBXButton9, &QPushButton::clicked, this,
            Guarded(m_host, [this] { SpTBXButton9Click(); }));
}

// ---------------------------------------------------------------------------
// Folder listings

void TSidePanel::FillFolderCombo(QComboBox* Combo, const QString& Folder)
{
    Combo->clear();
    // An empty list from FolderEntries leaves Combo with no items and a current index of -1.
    Combo->addItems(FolderEntries(Folder));
}

void TSidePanel::AddFolderFiles(TPicThumb* Thumb, const QString& Folder, const QString& Pattern)
{
    const QString pattern = AsciiLower(Pattern);
    for (const QString& name : FolderEntries(Folder)) {
        // lastIndexOf takes the final dot, so "a.b.okx" gives ".okx", and a name with no dot is
        // skipped.
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot < 0)
            continue;
        const QString ext = AsciiLower(name.mid(dot));
        // contains is a substring test on the whole pattern, so with "*.okx" the extensions
        // ".okx", ".ok" and ".o" match and ".okxz" does not.
        if (pattern.contains(ext))
            Thumb->AddFile(Folder + name);
    }
}

// ---------------------------------------------------------------------------
// Start-up and category changes

void TSidePanel::FillAtStartUp()
{
    // activated is not emitted for setCurrentIndex, so each list's change handler is called
    // directly after the first entry is selected.
    FillFolderCombo(lsbFrame, ProgramFolder() + QStringLiteral("Frame/"));
    if (lsbFrame->count() > 0)
        lsbFrame->setCurrentIndex(0);
    lsbFrameChange();

    FillFolderCombo(lsbPicture, ProgramFolder() + QStringLiteral("clipart/"));
    if (lsbPicture->count() > 0)
        lsbPicture->setCurrentIndex(0);
    lsbPictureChange();

    // The PNG browser is stopped and cleared before it is refilled, as ReloadCategory does, and is
    // then built at once rather than on the worker.
    thPng->StopThumbs();
    thPng->Clear();
    AddFolderFiles(thPng, ProgramFolder() + QStringLiteral("/png/"), QStringLiteral("*.png"));
    thPng->BuildThumbs();
    thPng->viewport()->update();
}

void TSidePanel::ReloadCategory(QComboBox* Combo, TPicThumb* Thumb, const QString& Kind,
                                const QString& Pattern, bool OnWorker)
{
    // A blank choice, such as an empty list at index -1, returns before the browser is touched, so
    // its earlier files stay in place.
    if (TrimControls(Combo->currentText()).isEmpty())
        return;
    Thumb->StopThumbs();
    Thumb->Clear();
    // Clear may have processed events: the category is read only now.
    const QString category = Combo->currentText();
    // If the text turned blank while Clear ran, the browser stays empty.
    if (TrimControls(category).isEmpty())
        return;
    // For a program folder "P/", Kind "Frame" and category "Oak", the folder is "P//Frame/Oak/".
    AddFolderFiles(Thumb,
                   ProgramFolder() + QStringLiteral("/") + Kind + QStringLiteral("/") + category +
                       QStringLiteral("/"),
                   Pattern);
    if (OnWorker)
        Thumb->StartThumbs();
    else
        Thumb->BuildThumbs();
    // The viewport is repainted in both cases, so the emptied or refilled list shows without
    // waiting for another event.
    Thumb->viewport()->update();
}

void TSidePanel::lsbFrameChange()
{
    ReloadCategory(lsbFrame, thuFrame, QStringLiteral("Frame"), QStringLiteral("*.okx"), true);
}

void TSidePanel::lsbPictureChange()
{
    ReloadCategory(lsbPicture, thuPicture, QStringLiteral("clipart"), QStringLiteral("*.png"),
                   false);
}

// ---------------------------------------------------------------------------
// Thumbnail callbacks

void TSidePanel::thuFrameCreateThumb(TPicThumb* Sender, const QString& AFileName,
                                     TThumbBitmap& AThumBmp, int32_t AWidth, int32_t AHeight,
                                     PImageInfor /*ImageInfor*/)
{
    // An unreadable or damaged file spoils its own thumbnail only: the error
    // stops here instead of ending the whole run.
    try {
        // A browser cleared or destroyed meanwhile waits for one picture at
        // most, not for the whole file.
        std::function<bool()> stopRequested;
        if (Sender)
            stopRequested = [Sender] { return Sender->State() == TPicThumb::StateStopRequested; };
        std::unique_ptr<TFrameMakerBase> maker =
            LoadFrameMaker(AFileName, 3 * AWidth, 3 * AHeight, std::move(stopRequested));
        if (!maker)
            return;
        QImage rendered;
        maker->Render(rendered);

        // The lock is taken only after the render, so the long part runs without holding the
        // bitmap's mutex.
        std::lock_guard<std::mutex> lock(AThumBmp.Lock());
        try {
            AThumBmp.Image = NewBitmap(AWidth, AHeight);
            QPainter painter(&AThumBmp.Image);
            SetInterpolationMode(painter, TInterpolation::Default);
            // The target starts at (2, 2) and is AWidth - 2 wide, so for 90 × 90 it covers 88 × 88
            // pixels up to the right and bottom edges and leaves a 2-pixel strip on the top and
            // left.
            DrawBitmap(painter, rendered, QRectF(2, 2, AWidth - 2, AHeight - 2),
                       QRect(0, 0, 3 * AWidth, 3 * AHeight));
        } catch (...) {
            // A failure while drawing leaves a null image rather than a half-drawn one.
            AThumBmp.Image = QImage();
        }
    } catch (...) {
    }
}

void TSidePanel::thPngCreateThumb(TPicThumb* /*Sender*/, const QString& AFileName,
                                  TThumbBitmap& AThumBmp, int32_t AWidth, int32_t AHeight,
                                  PImageInfor /*ImageInfor*/)
{
    try {
        // Only the thumbnail's size is decoded where the reader can reduce
        // while it decodes.
        const QSize full = ImageFileSize(AFileName);
        // When the file's size can be read, decoding asks for the fitted size; otherwise it asks
        // with an empty QSize.
        const QSize fitted =
            full.isValid() ? FitThumbSize(full.width(), full.height(), AWidth, AHeight) : QSize();
        const QImage image = DecodeImageFile(AFileName, fitted);
        // Fitted again from the decoded image, since a reader that cannot reduce returns the
        // picture at its full size.
        const QSize size = FitThumbSize(image.width(), image.height(), AWidth, AHeight);
        std::lock_guard<std::mutex> lock(AThumBmp.Lock());
        try {
            AThumBmp.Image = NewBitmap(size.width(), size.height());
            // When NewBitmap gives a null image, nothing is drawn and that null image stays.
            if (AThumBmp.Image.isNull())
                return;
            QPainter painter(&AThumBmp.Image);
            SetInterpolationMode(painter, TInterpolation::Default);
            DrawBitmap(painter, image, QRectF(0, 0, size.width(), size.height()),
                       QRect(0, 0, image.width(), image.height()));
        } catch (...) {
            AThumBmp.Image = QImage();
        }
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------
// Commands

void TSidePanel::thuFrameDblClick()
{
    const int32_t index = thuFrame->ItemIndex;
    // ItemIndex is -1 with nothing selected; that value and any index past the file list leave the
    // canvas as it is.
    if (index < 0 || index >= thuFrame->FileList().size())
        return;
    const QString name = thuFrame->FileList().at(index);
    std::unique_ptr<TFrameMakerBase> maker =
        LoadFrameMaker(name, m_canvas->GetFrameWidth(), m_canvas->GetFrameHeight());
    if (!maker)
        return;
    m_canvas->LoadFrameImage(*maker);
}

void TSidePanel::thPngDblClick()
{
    const QStringList& files = thPng->FileList();
    if (files.isEmpty())
        return;
    int32_t index = thPng->ItemIndex;
    // Only -1, meaning no selection, falls back to the first file; any other index outside the
    // list is ignored.
    if (index == -1)
        index = 0;
    if (index < 0 || index >= files.size())
        return;
    m_canvas->LoadFrame(files.at(index));
}

void TSidePanel::SpTBXButton8Click()
{
    const QString name = ChoosePng();
    // An empty name, from a cancelled dialog, loads nothing.
    if (!name.isEmpty())
        m_canvas->LoadFrame(name);
}

void TSidePanel::thuPictureDblClick()
{
    const int32_t index = thuPicture->ItemIndex;
    if (index < 0 || index >= thuPicture->FileList().size())
        return;
    m_canvas->AddClipArt(thuPicture->FileList().at(index));
}

void TSidePanel::SpTBXButton9Click()
{
    const QString name = ChoosePng();
    if (!name.isEmpty())
        m_canvas->AddClipArt(name);
}

QString TSidePanel::ChoosePng()
{
    return OpenPictureDialog2->ChooseFile();
}
