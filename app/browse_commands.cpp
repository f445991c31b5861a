// The current folder and the path field, the previous page's title and icon, the preview and
// opening of files, and the page icon chooser.

#include "app/main_window.h"

#include "app/thumbnail_run.h"

#include "browse/page_settings.h"
#include "files/paths.h"
#include "gallery/page_assembly.h"
#include "names/extensions.h"
#include "platform/directory_list_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/image_view.h"
#include "platform/open_dialog.h"
#include "platform/system_services.h"
#include "platform/toggle_switch.h"
#include "thumbnails/picture_decoder.h"

#include <QFileInfo>
#include <QLabel>

void TForm1::DirectoryListBox1Change(QObject*) {
    Thumbnails->Abandon();
    // What was said of the last folder's page is not said of this one.
    m_leftOut = LeftOutFiles();
    m_nothingTaken = false;
    SetStatusText(QString());
    LoadPreviousSettings();
    if (PathFieldFollowsTree)
        Edit1->SetText(DirectoryListBox1->Directory());
}

void TForm1::Edit1KeyDown(QObject*) {
    PathFieldFollowsTree = false;
    // The key has not reached the field yet: what is tested is the text as it stood before.
    const QString typed = Edit1->Text();
    if (FolderExists(typed))
        DirectoryListBox1->SetDirectory(typed);
}

void TForm1::Edit1KeyUp(QObject*) {
    PathFieldFollowsTree = true;
}

void TForm1::LoadPreviousSettings() {
    PreviousTitle.clear();
    PreviousIcon.clear();
    Edit4->SetText(QString());
    Edit5->SetText(QString());
    // Off unless this folder's page took every kind.
    KindsSwitch->SetState(tssOff);
    ReadPageSettings(JoinPath(DirectoryListBox1->Directory(), QString::fromUtf16(kPageFileName)));
    if (!PreviousTitle.isEmpty())
        Edit4->SetText(PreviousTitle);
    if (!PreviousIcon.isEmpty())
        Edit5->SetText(PreviousIcon);
}

void TForm1::ReadPageSettings(const QString& pagePath) {
    if (!FileExists(pagePath))
        return;
    const PageSettings settings = ReadPageSettingsFile(pagePath);
    if (settings.title)
        PreviousTitle = *settings.title;
    if (settings.icon)
        PreviousIcon = *settings.icon;
    if (settings.allKinds)
        KindsSwitch->SetState(tssOn);
}

void TForm1::Button7Click(QObject*) {
    LoadPreviousSettings();
    InfoBeep();
}

void TForm1::FileListBox1Click(QObject*) {
    ShowOrOpenSelectedFile(false);
}

void TForm1::FileListBox1DblClick(QObject*) {
    ShowOrOpenSelectedFile(true);
}

void TForm1::ShowOrOpenSelectedFile(bool OpenInShell) {
    const int index = FileListBox1->ItemIndex();
    // An event with entries but no selection has nothing to show.
    if (FileListBox1->Count() == 0 || index < 0)
        return;
    PreviewPath =
        JoinPath(DirectoryListBox1->Directory(), FileListBox1->Names().at(index).toString());
    bool accepted = false;
    QString ext;
    if (FileExists(PreviewPath)) {
        ext = ItemExtension(QFileInfo(PreviewPath).fileName());
        accepted = IsPageImageExt(ext) || IsPreviewOnlyExt(ext) || IsMoreKind(KindOfExt(ext));
    }
    if (!accepted) {
        Image1->SetPicture(Image2->Picture());
        Image1->setAccessibleName(PreviewName(QString()));
        return;
    }
    if (OpenInShell) {
        m_services.ShellOpen(this, PreviewPath);
        return;
    }
    // The picture is decoded by what it holds, as for the thumbnails (a clip by a still
    // frame). A picture that cannot be decoded leaves the preview as it was, without a word;
    // so does a name that is no regular file (a pipe called x.png would otherwise block the
    // window in open() for good). A photo of many megapixels is decoded straight to a size
    // the preview can show sharply, which for JPEG is many times quicker and smaller.
    const QSize room = Image1->size() * 2 * Image1->devicePixelRatioF();
    const DecodedPicture decoded = DecodePicture(PreviewPath, room);
    if (!decoded.image.isNull()) {
        Image1->SetPicture(decoded.image);
        Image1->setAccessibleName(PreviewName(QFileInfo(PreviewPath).fileName()));
    }
}

void TForm1::Button2Click(QObject*) {
    const QString folder = DirectoryListBox1->Directory();
    if (FolderExists(folder))
        m_services.ShellOpen(this, folder);
}

void TForm1::Button3Click(QObject*) {
    const QString page =
        JoinPath(DirectoryListBox1->Directory(), QString::fromUtf16(kPageFileName));
    if (FileExists(page))
        m_services.ShellOpen(this, page);
}

void TForm1::Button6Click(QObject*) {
    if (!OpenDialog1->Execute(m_services, this))
        return;
    const QString name = QFileInfo(OpenDialog1->FileName()).fileName();
    Edit5->SetText(name);
    const QString target = JoinPath(DirectoryListBox1->Directory(), name);
    if (ToggleSwitch5->State() == tssOff)
        return;
    if (FileExists(target)) {
        const int answer = m_services.MessageBox(
            this, QStringLiteral("Plik ikony już istnieje !"),
            QStringLiteral(
                "Wybrany plik ikony już istnieje ! Czy chcesz zamienić istniejący plik ?"),
            MB_YESNO | MB_ICONWARNING);
        if (answer != IDYES)
            return;
    }
    m_services.CopyFile(OpenDialog1->FileName(), target, false);
}
