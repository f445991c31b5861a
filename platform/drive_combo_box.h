#pragma once

#include <QComboBox>
#include <QPointer>

class TDirectoryListBox;

// The volumes of the machine: on Windows the drive letters, elsewhere the mounted file
// systems that hold files (the kernel's own pseudo file systems left out). Choosing one moves
// the linked folder list to its root; when the folder list moves, the box shows the volume
// that holds its folder.
class TDriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TDriveComboBox(QWidget* parent);

    void SetDirList(TDirectoryListBox* dirList);

    void showPopup() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void FillVolumes();
    void ShowVolumeOf(const QString& directory);
    void VolumeChosen(int index);
    int IndexOfVolume(const QString& path) const;

    QPointer<TDirectoryListBox> m_dirList;
    // Whether the drop-down list has been built (it is built the first time it opens).
    bool m_listBuilt = false;
};
