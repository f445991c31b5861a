#include "platform/drive_combo_box.h"

#include "files/error.h"
#include "names/natural_order.h"
#include "platform/directory_list_box.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Volume {
    QString root; // with '/' separators, as QStorageInfo gives it
    QString text;
};

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;

std::vector<Volume> ListVolumes() {
    std::vector<Volume> volumes;
    for (const QFileInfo& drive : QDir::drives()) {
        const QString root = drive.absoluteFilePath();
        volumes.push_back({root, QDir::toNativeSeparators(root)});
    }
    return volumes;
}
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;

// File systems the kernel makes up for its own use; nobody keeps pictures in them.
bool IsPseudoFileSystem(const QByteArray& type) {
    static const QByteArray kPseudo[] = {
        "proc",   "sysfs",   "devtmpfs",    "devpts",   "cgroup",  "cgroup2",   "securityfs",
        "pstore", "debugfs", "tracefs",     "configfs", "fusectl", "mqueue",    "hugetlbfs",
        "bpf",    "autofs",  "binfmt_misc", "efivarfs", "nsfs",    "rpc_pipefs"};
    return std::find(std::begin(kPseudo), std::end(kPseudo), type) != std::end(kPseudo);
}

bool IsSystemMemoryFolder(const QByteArray& type, const QString& root) {
    if (type != "tmpfs")
        return false;
    for (const QString& top : {u"/sys"_s, u"/proc"_s, u"/run"_s, u"/dev"_s}) {
        if (root == top || root.startsWith(top + u'/'))
            return true;
    }
    return false;
}

std::vector<Volume> ListVolumes() {
    std::vector<Volume> volumes;
    auto add = [&volumes](const QStorageInfo& volume) {
        const QString root = volume.rootPath();
        const bool known = std::any_of(volumes.begin(), volumes.end(),
                                       [&root](const Volume& v) { return v.root == root; });
        if (known)
            return;
        QString text = QDir::toNativeSeparators(root);
        if (!volume.name().isEmpty())
            text += u" ["_s + volume.name() + u']';
        volumes.push_back({root, text});
    };
    bool haveRoot = false;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Containers bind single files (hosts, resolv.conf) as mounts; they hold no folders.
        if (!volume.isValid() || !volume.isReady() || !QFileInfo(volume.rootPath()).isDir())
            continue;
        const QByteArray type = volume.fileSystemType();
        if (!volume.isRoot() &&
            (IsPseudoFileSystem(type) || IsSystemMemoryFolder(type, volume.rootPath())))
            continue;
        haveRoot = haveRoot || volume.isRoot();
        add(volume);
    }
    if (!haveRoot)
        add(QStorageInfo::root());
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return NaturalCompare(a.root, b.root) < 0; });
    return volumes;
}
#endif

constexpr int RootRole = Qt::UserRole;

} // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    FillVolumes();
    connect(this, &QComboBox::activated, this, &TDriveComboBox::VolumeChosen);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) {
    if (m_dirList)
        disconnect(m_dirList, nullptr, this, nullptr);
    m_dirList = dirList;
    if (!m_dirList)
        return;
    connect(m_dirList, &TDirectoryListBox::DirectoryShown, this, &TDriveComboBox::ShowVolumeOf);
    ShowVolumeOf(m_dirList->Directory());
}

void TDriveComboBox::changeEvent(QEvent* event) {
    // The combo box answers a new font by building its drop-down list (a window of its own
    // with a list view) to hand the font on, a good part of the main window's build when the
    // font is set at start. Until the list is built, the box alone takes the font; the list
    // takes it when it is first opened.
    if (event->type() == QEvent::FontChange && !m_listBuilt) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

void TDriveComboBox::showPopup() {
    if (!m_listBuilt) {
        m_listBuilt = true;
        // What the combo box does on a new font, now that the list is wanted.
        view()->window()->setFont(font());
        view()->doItemsLayout();
    }
    QComboBox::showPopup();
}

void TDriveComboBox::FillVolumes() {
    if (count() > 0) // clearing resets the model, even an empty one
        clear();
    for (const Volume& volume : ListVolumes())
        addItem(volume.text, volume.root);
}

int TDriveComboBox::IndexOfVolume(const QString& path) const {
    // The longest mount point that contains the folder is the volume it lives on.
    const QString probe = QDir::fromNativeSeparators(path) + u'/';
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        QString root = itemData(i, RootRole).toString();
        if (!root.endsWith(u'/'))
            root += u'/';
        if (root.size() > bestLength && probe.startsWith(root, kPathCase)) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

void TDriveComboBox::ShowVolumeOf(const QString& directory) {
    int index = IndexOfVolume(directory);
    if (index < 0) {
        // Mounted since the box was filled.
        FillVolumes();
        index = IndexOfVolume(directory);
    }
    setCurrentIndex(index);
}

void TDriveComboBox::VolumeChosen(int index) {
    if (!m_dirList || index < 0)
        return;
    const QString root = QDir::toNativeSeparators(itemData(index, RootRole).toString());
    try {
        m_dirList->SetDirectory(root);
    } catch (const PixtomaError&) {
        // Unmounted since the box was filled: offer what is there now, and show the volume
        // the folder list is still on.
        FillVolumes();
        ShowVolumeOf(m_dirList->Directory());
    }
}
