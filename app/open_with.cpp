// "Open with" while the window runs, and folders or pictures dropped onto the window: both
// enter the folder as a typed path does and select and preview the picture, as a start on
// it does.

#include "app/open_with.h"

#include "app/main_window.h"
#include "app/start_path.h"
#include "platform/directory_list_box.h"
#include "platform/file_list_box.h"
#include "platform/system_services.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {

// A drag that carries one local folder or one picture the window can show.
StartPath DraggedPath(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    return StartPathFrom({urls.front().toLocalFile()});
}

// Takes drags of a folder or a picture for the whole window, the line fields included (they
// go on taking dragged text as any field does).
class PathDropTarget : public QObject {
public:
    explicit PathDropTarget(TForm1* form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const StartPath path = DraggedPath(drop->mimeData());
        if (path.folder.isEmpty())
            return false;
        // Never a move: the program that the drag comes from would delete what it moved.
        const Qt::DropActions offered = drop->possibleActions();
        if (offered & Qt::LinkAction)
            drop->setDropAction(Qt::LinkAction);
        else if (offered & Qt::CopyAction)
            drop->setDropAction(Qt::CopyAction);
        else
            return false;
        drop->accept();
        if (type == QEvent::Drop)
            m_form->Guarded([&] { m_form->OpenFolderOrPicture(path.folder, path.file); });
        return true;
    }

private:
    TForm1* m_form;
};

} // namespace

void HandOverToRunningWindow(SystemServices& services, const StartPath& start) {
    if (start.folder.isEmpty())
        return;
    const QString path =
        start.file.isEmpty() ? start.folder : QDir(start.folder).filePath(start.file);
    // The process still ends with 0, as every start of the window does; but a path that went
    // nowhere is said, where a start from a terminal can see it.
    if (!services.HandOver(QString::fromUtf16(kSingleInstanceName), path)) {
        QTextStream err(stderr);
        err << QStringLiteral(
                   "pixtoma: działające okno programu nie potwierdziło przyjęcia ścieżki \"%1\"\n")
                   .arg(QDir::toNativeSeparators(path));
    }
}

void TForm1::ListenForHandOvers() {
    m_services.ListenForHandOvers(QString::fromUtf16(kSingleInstanceName),
                                  [form = QPointer<TForm1>(this)](const QString& text) {
                                      if (form)
                                          form->Guarded([&] { form->OpenHandedOverPath(text); });
                                  });
}

void TForm1::AcceptDroppedPaths() {
    auto* target = new PathDropTarget(this);
    setAcceptDrops(true);
    installEventFilter(target);
    for (QLineEdit* field : findChildren<QLineEdit*>())
        field->installEventFilter(target);
}

void TForm1::OpenHandedOverPath(const QString& text) {
    // What comes over the channel is taken as a path and nothing else: an absolute one (so
    // no option, no address), naming an existing folder or a picture the preview shows.
    if (!QDir::isAbsolutePath(text))
        return;
    const StartPath path = StartPathFrom({text});
    if (path.folder.isEmpty())
        return;
    // A box or a dialog is open (the close question, the icon chooser): its command goes on
    // in the folder it began in, and the path waits until it is closed.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(250, this, [this, text] { Guarded([&] { OpenHandedOverPath(text); }); });
        return;
    }
    ComeToFront();
    OpenFolderOrPicture(path.folder, path.file);
}

void TForm1::OpenFolderOrPicture(const QString& folder, const QString& file) {
    // As a typed path: the text of the folder shown moves nothing, another one moves the tree,
    // whose change reads the page's title and icon back and writes the path field.
    DirectoryListBox1->SetDirectory(QDir::toNativeSeparators(QDir::cleanPath(folder)));
    if (!file.isEmpty())
        SelectFile(file);
}

bool TForm1::SelectFile(const QString& name) {
    // In a large folder still being listed, once its listing is in.
    DirectoryListBox1->FinishListing();
    const int index = int(FileListBox1->Names().indexOf(name));
    if (index < 0)
        return false;
    FileListBox1->SetItemIndex(index);
    FileListBox1Click(FileListBox1);
    return true;
}

void TForm1::ComeToFront() {
    QWidget* top = window();
    if (top->isMinimized())
        top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    top->raise();
    top->activateWindow();
}
