#include "platform/directory_list_box.h"

#include "assets/pictures.h"
#include "browse/folder_listing.h"
#include "files/error.h"
#include "names/natural_order.h"
#include "platform/after_paint.h"
#include "platform/file_list_box.h"
#include "platform/list_row_delegate.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int PathRole = Qt::UserRole + 2;

// The absolute, cleaned form of `path`: no ".", "..", doubled or trailing separators.
QString CleanAbsolute(const QString& path) {
    QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // cleanPath keeps ".." that climb above the root, where the system simply stays.
    qsizetype rootLength = 0;
    if (clean.startsWith(u'/'))
        rootLength = 1;
    else if (clean.size() >= 3 && clean[1] == u':' && clean[2] == u'/')
        rootLength = 3;
    if (rootLength == 0)
        return clean;
    for (;;) {
        const QStringView rest = QStringView(clean).sliced(rootLength);
        if (rest == u"..")
            clean.truncate(rootLength);
        else if (rest.startsWith(u"../"))
            clean.remove(rootLength, 3);
        else
            break;
    }
    return clean;
}

// The folders from the root down to `cleanPath`, both ends included.
QStringList FolderChain(const QString& cleanPath) {
    QStringList chain;
    QString folder = cleanPath;
    for (;;) {
        chain.prepend(folder);
        if (QDir(folder).isRoot())
            break;
        const QString parent = QFileInfo(folder).path();
        if (parent.isEmpty() || parent == folder)
            break;
        folder = parent;
    }
    return chain;
}

// The style's folder icon of `kind`. Where the desktop names no icon theme of its own (only
// the fallback theme is set, as on a bare X server) the style would parse that theme's long
// index, find no folder there and read its own folder pictures through every image plugin:
// together most of the window's build. Those same pictures are read here directly.
QIcon FolderIcon(const QWidget* widget, QStyle::StandardPixmap kind) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // (Elsewhere the style's folders are the system's own.)
    if (QIcon::themeName() == QIcon::fallbackThemeName()) {
        // The style's own folder pictures come in 16 px alone; the rows are drawn for them.
        const QImage image = ReadPng(kind == QStyle::SP_DirOpenIcon
                                         ? u":/qt-project.org/styles/commonstyle/images/diropen-16.png"_s
                                         : u":/qt-project.org/styles/commonstyle/images/dirclosed-16.png"_s);
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
#endif
    return widget->style()->standardIcon(kind, nullptr, widget);
}

// The reading BeginReadingStartFolder started, until a tree takes it.
std::shared_ptr<BackgroundListing>& EarlyStartReading() {
    static std::shared_ptr<BackgroundListing> reading;
    return reading;
}

} // namespace

TDirectoryListBox::EarlyReading::~EarlyReading() {
    if (m_active)
        EarlyStartReading().reset();
}

void TDirectoryListBox::EarlyReading::Wait() const {
    if (!m_active || !EarlyStartReading())
        return;
    try {
        EarlyStartReading()->Result();
    } catch (...) {
        // The tree that takes it meets the failure again, where it is handled.
    }
}

TDirectoryListBox::EarlyReading TDirectoryListBox::BeginReadingStartFolder(const QString& folder) {
    EarlyReading handle;
    const QString clean = QDir::cleanPath(folder);
    if (QFileInfo(clean).size() < kReadLaterFrom)
        return handle;
    EarlyStartReading() = std::make_shared<BackgroundListing>(clean);
    handle.m_active = true;
    return handle;
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    const QString start = QDir::cleanPath(QDir::currentPath());
    m_directory = QDir::toNativeSeparators(start);
    // A folder's size on disk grows with its entries (where the system reports none, it is
    // read here and now). A large one's reading starts before anything else here, so it runs
    // beside as much of the window's build as it can, unless it started before the window.
    // A reading begun for another folder stays where it is, and is dropped with its handle:
    // waiting here for it to end would only hold the window up.
    std::shared_ptr<BackgroundListing>& early = EarlyStartReading();
    const bool readEarly = early && early->Folder() == start;
    if (readEarly)
        m_startListing = std::exchange(early, {});
    else if (QFileInfo(start).size() >= kReadLaterFrom)
        m_startListing = std::make_shared<BackgroundListing>(start);
    m_openIcon = FolderIcon(this, QStyle::SP_DirOpenIcon);
    m_closedIcon = FolderIcon(this, QStyle::SP_DirClosedIcon);
    setItemDelegate(new ListRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (m_startListing) {
        m_startFilesListing = m_startListing;
        // Read already (it began before the window did): the tree, and the file list when it
        // is linked, are complete in their first frame.
        if (readEarly && m_startListing->Ready())
            FinishStartListing();
        else
            Fill({});
        return;
    }
    // The one reading of the start folder serves the file list too, once it is linked; its
    // files are sorted only then, so a window on a large folder can show before that.
    FolderEntries entries = ReadFolderEntries(start);
    SortNatural(entries.subfolders);
    Fill(entries.subfolders);
    m_startFiles = std::move(entries.files);
    m_startFilesLeftOut = entries.filesLeftOut;
    m_haveStartFiles = true;
}

TDirectoryListBox::~TDirectoryListBox() = default;

void TDirectoryListBox::FinishStartListing() {
    if (!m_startListing)
        return;
    const std::shared_ptr<BackgroundListing> listing = std::exchange(m_startListing, {});
    Fill(listing->Result().subfolders);
}

void TDirectoryListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (m_startListing)
        FinishAfterPaint(this, m_startListingQueued, [this] { FinishStartListing(); });
}

void TDirectoryListBox::SetDirectory(const QString& path) {
    if (path == m_directory)
        return;
    const QFileInfo target(path);
    if (!target.isDir())
        throw PixtomaError(u"The folder \"%1\" does not exist."_s.arg(path));
    MoveTo(CleanAbsolute(path));
}

void TDirectoryListBox::SetFileList(TFileListBox* fileList) {
    m_fileList = fileList;
    if (!m_fileList)
        return;
    if (const std::shared_ptr<BackgroundListing> listing = std::exchange(m_startFilesListing, {})) {
        // The tree shows that reading already: it is done, and the files go in at once.
        if (!m_startListing) {
            const FolderEntries& entries = listing->Result();
            m_fileList->SetFiles(entries.files, entries.filesLeftOut);
        } else {
            m_fileList->SetFilesLater(listing);
        }
    } else if (m_haveStartFiles) {
        m_haveStartFiles = false;
        m_fileList->SetUnsortedFiles(std::exchange(m_startFiles, {}), m_startFilesLeftOut);
    } else {
        m_fileList->SetDirectory(m_directory);
    }
}

void TDirectoryListBox::MoveTo(const QString& cleanPath) {
    m_directory = QDir::toNativeSeparators(cleanPath);
    // A folder the process may not enter is still shown (with what can be read of it); the
    // relative paths of the program then keep their old base, which is the best left to do.
    QDir::setCurrent(cleanPath);
    // One reading of the folder for the tree and the file list.
    const FolderEntries entries = ListFolder(cleanPath);
    // The start folder's listing, should it still be running, is of no use any more.
    m_startListing.reset();
    m_startFilesListing.reset();
    m_haveStartFiles = false;
    m_startFiles = {};
    Fill(entries.subfolders);
    if (m_fileList)
        m_fileList->SetFiles(entries.files, entries.filesLeftOut);
    Q_EMIT DirectoryShown(m_directory);
    Q_EMIT Change();
}

void TDirectoryListBox::Fill(const QStringList& subfolders) {
    clear();
    const QString current = QDir::fromNativeSeparators(m_directory);
    const QStringList chain = FolderChain(current);

    auto addEntry = [this](const QIcon& icon, const QString& text, const QString& path, int level) {
        auto* entry = new QListWidgetItem(icon, text, this);
        entry->setData(PathRole, path);
        entry->setData(ListRowDelegate::IndentRole, level);
        entry->setToolTip(path);
    };
    for (qsizetype level = 0; level < chain.size(); ++level) {
        const QString& folder = chain[level];
        const QString native = QDir::toNativeSeparators(folder);
        addEntry(m_openIcon, level == 0 ? native : QFileInfo(folder).fileName(), native,
                 int(level));
    }
    const QDir here(current);
    const int subLevel = int(chain.size());
    for (const QString& name : subfolders)
        addEntry(m_closedIcon, name, QDir::toNativeSeparators(here.filePath(name)), subLevel);

    setCurrentRow(int(chain.size()) - 1);
}

void TDirectoryListBox::OpenEntry(const QListWidgetItem* entry) {
    const QString path = entry->data(PathRole).toString();
    try {
        SetDirectory(path);
    } catch (const PixtomaError&) {
        // The folder went away since the list was filled: show what is there now.
        Fill(ListSubfolders(QDir::fromNativeSeparators(m_directory)));
    }
}

void TDirectoryListBox::mousePressEvent(QMouseEvent* event) {
    // What the user acts on is the complete tree.
    FinishStartListing();
    QListWidget::mousePressEvent(event);
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    FinishStartListing();
    if (event->button() == Qt::LeftButton) {
        if (const QListWidgetItem* entry = itemAt(event->position().toPoint())) {
            event->accept();
            OpenEntry(entry);
            return;
        }
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    FinishStartListing();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (const QListWidgetItem* entry = currentItem()) {
            event->accept();
            OpenEntry(entry);
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}
