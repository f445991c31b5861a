#include "platform/directory_list_box.h"

#include "browse/folder_listing.h"
#include "files/error.h"
#include "names/natural_order.h"
#include "platform/file_list_box.h"
#include "platform/folder_icons.h"
#include "platform/list_row_delegate.h"
#include "platform/path_spelling.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPromise>
#include <QStyle>
#include <QThreadPool>

#include <memory>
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

// The style's folder icon of `kind`, unless the system has a quicker way to the same picture.
QIcon FolderIcon(const QWidget* widget, QStyle::StandardPixmap kind) {
    const QIcon bundled = BundledFolderIcon(kind);
    return bundled.isNull() ? widget->style()->standardIcon(kind, nullptr, widget) : bundled;
}

} // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QListWidget(parent), m_listing(new QFutureWatcher<FolderEntries>(this)) {
    const QString start = QDir::cleanPath(QDir::currentPath());
    m_directory = QDir::toNativeSeparators(start);
    connect(m_listing, &QFutureWatcher<FolderEntries>::finished, this,
            &TDirectoryListBox::ShowListing);
    m_openIcon = FolderIcon(this, QStyle::SP_DirOpenIcon);
    m_closedIcon = FolderIcon(this, QStyle::SP_DirClosedIcon);
    setItemDelegate(new ListRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    List(start);
}

TDirectoryListBox::~TDirectoryListBox() = default;

void TDirectoryListBox::List(const QString& cleanPath) {
    // Whatever an earlier listing gives is of no use any more.
    m_listing->future().cancel();
    m_listing->setFuture(QFuture<FolderEntries>());
    m_listingPending = false;
    if (std::optional<FolderEntries> entries = ListSmallFolder(cleanPath, kListAtOnceLimit)) {
        ShowEntries(std::move(*entries));
        return;
    }
    Fill({});
    m_files = {};
    m_filesLeftOut = 0;
    if (m_fileList)
        m_fileList->SetFiles({});
    m_listingPending = true;
    auto promise = std::make_shared<QPromise<FolderEntries>>();
    m_listing->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, cleanPath] {
        promise->start();
        FolderEntries entries;
        try {
            entries = ReadFolderEntries(cleanPath);
            // A listing dropped meanwhile is not worth sorting.
            if (!promise->isCanceled())
                SortEntries(entries);
        } catch (...) {
            // A folder too large to hold in memory is shown as one that cannot be read.
            entries = {};
        }
        promise->addResult(std::move(entries));
        promise->finish();
    });
}

void TDirectoryListBox::ShowListing() {
    if (!m_listingPending || m_listing->future().resultCount() == 0)
        return;
    m_listingPending = false;
    FolderEntries entries = m_listing->future().takeResult();
    m_listing->setFuture(QFuture<FolderEntries>());
    ShowEntries(std::move(entries));
    Q_EMIT Listed();
}

void TDirectoryListBox::FinishListing() {
    if (!m_listingPending)
        return;
    m_listing->waitForFinished();
    ShowListing();
}

void TDirectoryListBox::ShowEntries(FolderEntries entries) {
    Fill(entries.subfolders);
    m_files = std::move(entries.files);
    m_filesLeftOut = entries.filesLeftOut;
    if (m_fileList)
        m_fileList->SetFiles(m_files, m_filesLeftOut);
}

void TDirectoryListBox::SetDirectory(const QString& path) {
    if (path == m_directory)
        return;
    const QFileInfo target(path);
    if (!target.isDir())
        throw PixtomaError(u"Folder \"%1\" nie istnieje."_s.arg(path));
    MoveTo(StoredSpelling(CleanAbsolute(path)));
}

void TDirectoryListBox::SetFileList(TFileListBox* fileList) {
    m_fileList = fileList;
    if (m_fileList)
        m_fileList->SetFiles(m_files, m_filesLeftOut);
}

void TDirectoryListBox::MoveTo(const QString& cleanPath) {
    m_directory = QDir::toNativeSeparators(cleanPath);
    // A folder the process may not enter is still shown (with what can be read of it); the
    // relative paths of the program then keep their old base, which is the best left to do.
    QDir::setCurrent(cleanPath);
    // One listing of the folder for the tree and the file list.
    List(cleanPath);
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
    FinishListing();
    QListWidget::mousePressEvent(event);
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    FinishListing();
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
    FinishListing();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (const QListWidgetItem* entry = currentItem()) {
            event->accept();
            OpenEntry(entry);
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}
