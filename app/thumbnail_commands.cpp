// Thumbnails of the page "Utwórz HTML" has just written: started after the page, made on
// other threads while the window goes on, shown as done / total beside their switch.

#include "app/main_window.h"

#include "names/extensions.h"
#include "platform/directory_list_box.h"
#include "platform/file_list_box.h"
#include "platform/label.h"
#include "platform/toggle_switch.h"
#include "templates/image_box_lines.h"
#include "thumbnails/make_thumbnail.h"

void TForm1::StartThumbnails() {
    StopThumbnails();
    if (ToggleSwitch6->State() == tssOff)
        return;
    // At natural size the boxes have no size to make thumbnails for: the page shows the
    // pictures themselves.
    const QSize box = BoxSizeOfHeader(*HeaderTemplate);
    if (!box.isValid())
        return;
    DirectoryListBox1->FinishListing();
    ThumbnailRequest request{DirectoryListBox1->Directory(), {}, ThumbnailEdgeForBox(box)};
    for (const QStringView name : FileListBox1->Names()) {
        if (IsPageImageExt(ItemExtensionView(name)))
            request.pictures.append(name.toString());
    }
    const quint64 run = m_thumbnailRun;
    m_thumbnails =
        std::make_unique<ThumbnailJob>(std::move(request), [this, run](int done, int total) {
            QMetaObject::invokeMethod(
                this, [this, run, done, total] { ShowThumbnailProgress(run, done, total); },
                Qt::QueuedConnection);
        });
    m_thumbnails->Start();
}

void TForm1::StopThumbnails() {
    ++m_thumbnailRun;
    if (m_thumbnails) {
        m_thumbnails->Cancel();
        m_thumbnails->Wait();
        m_thumbnails.reset();
    }
    Label4->SetCaption(QString());
}

bool TForm1::ThumbnailsRunning() const {
    return m_thumbnails && m_thumbnails->IsRunning();
}

void TForm1::ShowThumbnailProgress(quint64 run, int done, int total) {
    if (run == m_thumbnailRun)
        Label4->SetCaption(QStringLiteral("Miniatury: ") + IntToText(done) + QStringLiteral(" / ") +
                           IntToText(total));
}
