// "Utwórz HTML": the gallery page of the current folder, and the patches applied to the page
// just written (zoom off, title line, icon line).

#include "app/main_window.h"

#include "gallery/page_assembly.h"
#include "platform/directory_list_box.h"
#include "platform/edit.h"
#include "platform/file_list_box.h"
#include "platform/label.h"
#include "platform/system_services.h"
#include "platform/toggle_switch.h"
#include "templates/template_files.h"

void TForm1::Button1Click(QObject*) {
    if (!FileExists(HeaderTemplatePath) || !FileExists(FooterTemplatePath)) {
        ShowMessageBox(QStringLiteral("Błąd plików z danymi"),
                       QStringLiteral("Brakuje plików pixtoma3p.dat i lub pixtoma3k.dat. Plik "
                                      "HTML nie zostanie zapisany. Uzupełnij pliki !"),
                       MB_ICONERROR);
        return;
    }
    if (FileListBox1->Count() == 0)
        return;
    ImageCount = 0;
    PagePath = JoinPath(DirectoryListBox1->Directory(), QString::fromUtf16(kPageFileName));

    PageItem last;
    ImageCount = AssemblePage(*HeaderTemplate, FileListBox1->Items(),
                              ToggleSwitch3->State() == tssOn, *FooterTemplate, *PageLines, &last);
    ItemId = last.id;
    ItemName = last.name;
    ItemExt = last.ext;
    ItemTitle = last.title;

    PageLines->SaveToFile(PagePath);
    m_savedPage = PageLines.get();
    if (ToggleSwitch4->State() == tssOff)
        SwitchZoomOff(PagePath);
    if (!Edit4->Text().isEmpty())
        SetPageTitleLine(PagePath);
    if (!Edit5->Text().isEmpty())
        SetPageIconLine(PagePath);
    QString caption = QStringLiteral("Ilość plików obrazów: ") + IntToText(ImageCount);
    // Files whose names are not UTF-8 are in neither the list nor the page; the user is
    // told how many, and only then, so the usual caption stays as it always was.
    if (FileListBox1->LeftOut() > 0)
        caption += QStringLiteral(" (pominięto %1: błędne nazwy)").arg(FileListBox1->LeftOut());
    Label1->SetCaption(caption);
    InfoBeep();
}

void TForm1::PatchPageFile(const QString& path, const PatchRules& rules) {
    // The page was last saved from m_savedPage; while the file still holds exactly that, the
    // patch shares its lines instead of reading a page of 100,000 pictures again. Anything
    // else (another program's edit during the pump, a page gone) is read from disk as usual.
    const LineList* saved = path == PagePath ? m_savedPage : nullptr;
    m_savedPage = nullptr;
    ::PatchPageFile(
        path, rules, *WorkLines, *PatchedLines, [this] { m_services.ProcessMessages(); }, saved);
    m_savedPage = PatchedLines.get();
}

void TForm1::SwitchZoomOff(const QString& path) {
    PatchPageFile(path, ZoomOffRules());
}

void TForm1::SetPageTitleLine(const QString& path) {
    PatchPageFile(path, TitleLineRules([this] { return Edit4->Text(); }));
}

void TForm1::SetPageIconLine(const QString& path) {
    PatchPageFile(path, IconLineRules([this] { return Edit5->Text(); }));
}
