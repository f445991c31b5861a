#include "platform/drive_combo_box.h"

#include "files/error.h"
#include "platform/directory_list_box.h"
#include "platform/drive_volumes.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEvent>

using namespace Qt::StringLiterals;

namespace {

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
        if (root.size() > bestLength && probe.startsWith(root, kVolumePathCase)) {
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
