// "Utwórz HTML": the gallery page of the current folder, with the zoom, title and icon lines
// set as the switches and fields ask, and the thumbnails of its pictures after it.

#include "app/main_window.h"

#include "app/thumbnail_run.h"

#include "files/paths.h"
#include "gallery/left_out.h"
#include "gallery/page_writer.h"
#include "names/extensions.h"
#include "platform/directory_list_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/label.h"
#include "platform/system_services.h"
#include "platform/toggle_switch.h"
#include "templates/image_box_lines.h"
#include "thumbnails/make_thumbnail.h"
#include "thumbnails/shown_by_copy.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <array>

namespace {

// Said where the page takes nothing, as the command line says it.
constexpr char16_t kNothingTaken[] = u"W folderze nie ma obrazów ani filmów.";

// Whether the thumbnails (and so the copies the page's lines may point at) will be made.
bool CopiesWillBeMade(const TToggleSwitch& thumbnailsSwitch, const LineList& header) {
    return thumbnailsSwitch.State() == tssOn && BoxSizeOfHeader(header).isValid();
}

} // namespace

void TForm1::Button1Click(QObject*) {
    if (!FileExists(HeaderTemplatePath) || !FileExists(FooterTemplatePath)) {
        ShowMessageBox(QStringLiteral("Błąd plików z danymi"),
                       QStringLiteral("Brakuje plików pixtoma3p.dat i lub pixtoma3k.dat. Plik "
                                      "HTML nie zostanie zapisany. Uzupełnij pliki !"),
                       MB_ICONERROR);
        return;
    }
    // The page is made of the whole folder: one still being listed is waited for.
    DirectoryListBox1->FinishListing();
    if (FileListBox1->Count() == 0) {
        // No page, no sound, no box, as ever; the status text alone says why.
        SetStatusText(QStringLiteral("W folderze nie ma żadnego pliku – strona nie została "
                                     "zapisana."));
        return;
    }
    ImageCount = 0;
    PagePath = JoinPath(DirectoryListBox1->Directory(), QString::fromUtf16(kPageFileName));

    PageOptions options;
    options.withTitles = ToggleSwitch3->State() == tssOn;
    options.zoom = ToggleSwitch4->State() == tssOn;
    options.title = Edit4->Text();
    options.icon = Edit5->Text();
    options.kinds.all = KindsSwitch->State() == tssOn;
    options.kinds.copies = CopiesWillBeMade(*ThumbnailsSwitch, *HeaderTemplate);
    QSet<QString> shownByCopy;
    if (options.kinds.all && options.kinds.copies)
        shownByCopy = PicturesShownByCopy(DirectoryListBox1->Directory(), FileListBox1->Names());
    options.kinds.shownByCopy = &shownByCopy;
    // Made, patched and saved in one go: nothing runs the event loop in between, so a second
    // click cannot slip in, and no reader ever sees a half-patched page.
    const PageOutcome outcome =
        WriteGalleryPage(PagePath, *HeaderTemplate, *FooterTemplate, FileListBox1->Names(), options,
                         *PageLines, *PatchedLines);
    ImageCount = outcome.imageCount;
    ItemId = outcome.last.id;
    ItemName = outcome.last.name;
    ItemExt = outcome.last.ext;
    ItemTitle = outcome.last.title;
    QString caption =
        QStringLiteral("Ilość plików obrazów: ") + CountFigures(ImageCount, outcome.clipCount);
    // Files whose names are not UTF-8 are in neither the list nor the page; the user is
    // told how many, and only then, so the usual caption stays as it always was.
    if (FileListBox1->LeftOut() > 0)
        caption += QStringLiteral(" (pominięto %1: błędne nazwy)").arg(FileListBox1->LeftOut());
    Label1->SetCaption(caption);
    m_leftOut = FilesLeftOut(FileListBox1->Names(), options.kinds.all, {Edit5->Text()});
    m_nothingTaken = ImageCount + outcome.clipCount == 0;
    ShowLeftOut();
    InfoBeep();
    StartThumbnails();
}

void TForm1::ShowLeftOut() {
    // The column is narrow and a phone's file name has nowhere to wrap: each word of a name is
    // shortened in its middle to the column's width (a mark after it included), and where the
    // names of every reason would not fit the column's height, fewer of them are named, one at
    // least.
    const QFontMetrics metrics(StatusText->font());
    const int nameWidth =
        kStatusWidth - std::max({metrics.horizontalAdvance(u','), metrics.horizontalAdvance(u';'),
                                 metrics.horizontalAdvance(u'.')});
    LeftOutFiles shown = m_leftOut;
    const auto named = [&shown] {
        return std::array{&shown.moreKinds, &shown.unknown, &shown.unreadable, &shown.undecodable};
    };
    for (NamedCount* files : named()) {
        for (QString& name : files->first) {
            QStringList words = name.split(u' ');
            for (QString& word : words)
                word = metrics.elidedText(word, Qt::ElideMiddle, nameWidth);
            name = words.join(u' ');
        }
    }
    for (int names = NamedCount::kNamed;; --names) {
        for (NamedCount* files : named()) {
            while (files->first.size() > names)
                files->first.removeLast();
        }
        QStringList lines;
        if (m_nothingTaken)
            lines.append(QString::fromUtf16(kNothingTaken));
        const QString note = LeftOutNote(shown, QStringLiteral("włącz „Inne formaty i filmy”"));
        if (!note.isEmpty())
            lines.append(note + u'.');
        SetStatusText(lines.join(u'\n'));
        if (names == 1 || StatusText->heightForWidth(kStatusWidth) <= kStatusHeight)
            return;
    }
}

void TForm1::SetStatusText(const QString& text) {
    StatusText->setText(text);
    StatusText->setVisible(!text.isEmpty());
    // No taller than its lines: the rest of its column stays the window's own surface, where a
    // double-click switches the view.
    StatusText->resize(kStatusWidth, qMin(StatusText->heightForWidth(kStatusWidth), kStatusHeight));
}

void TForm1::ThumbnailsFinished(const ThumbnailCounts& counts) {
    m_leftOut.unreadable = counts.unreadable;
    m_leftOut.undecodable = counts.undecodable;
    ShowLeftOut();
}

void TForm1::StartThumbnails() {
    if (ThumbnailsSwitch->State() == tssOff) {
        Thumbnails->Abandon();
        return;
    }
    // At natural size the boxes have no size to make thumbnails for: the page shows the
    // pictures themselves.
    const QSize box = BoxSizeOfHeader(*HeaderTemplate);
    if (!box.isValid()) {
        Thumbnails->Abandon();
        return;
    }
    DirectoryListBox1->FinishListing();
    ThumbnailRequest request{DirectoryListBox1->Directory(), {}, ThumbnailEdgeForBox(box)};
    const bool allKinds = KindsSwitch->State() == tssOn;
    for (const QStringView name : FileListBox1->Names()) {
        if (TakenKind(name, allKinds) != FileKind::Other)
            request.pictures.append(name.toString());
    }
    Thumbnails->Start(std::move(request));
}
