// "Zapisz" stores the picture-box layout in the header template; "Domyślne" puts the four
// layout controls back to their start values and stores nothing.

#include "app/main_window.h"

#include "files/paths.h"
#include "platform/edit.h"
#include "platform/str_to_int.h"
#include "platform/system_services.h"
#include "platform/toggle_switch.h"
#include "templates/image_box_lines.h"
#include "templates/template_files.h"

void TForm1::Button4Click(QObject*) {
    ThumbWidth = StrToInt(Edit2->Text());
    ThumbHeight = StrToInt(Edit3->Text());
    if (ThumbWidth < kMinBoxSize || ThumbHeight < kMinBoxSize || ThumbWidth > kMaxBoxSize ||
        ThumbHeight > kMaxBoxSize) {
        ShowMessageBox(
            QStringLiteral("Błąd rozmiaru miniatur"),
            QStringLiteral("Rozmiar miniatur musi zawierać się w przedziale 50 - 1920 PX !"),
            MB_ICONWARNING);
        return;
    }
    if (!FileExists(HeaderTemplatePath))
        return;
    // With no template in memory (a template file was missing at start) there is nothing to
    // rewrite, and the file on disk is the user's: it is never replaced by an empty one.
    if (!m_templatesLoaded)
        return;
    const BoxLayout layout =
        ToggleSwitch1->State() == tssOn ? BoxLayout::OnePerLine : BoxLayout::SideBySide;
    const BoxSize size = ToggleSwitch2->State() == tssOn ? BoxSize::Natural : BoxSize::Custom;
    WorkLines->Clear();
    *WorkLines = RewriteImageBoxLines(*HeaderTemplate, layout, size, ThumbWidth, ThumbHeight);
    // Back where the header was read when this user can replace it there; otherwise (a
    // template installed for every user) into the user's own folder, where it is found from
    // then on. The header keeps being read from where it was until that save has succeeded.
    const QString target =
        TemplateSavePath(HeaderTemplatePath, TemplateFoldersFor(m_services.ExecutablePath()).user);
    WorkLines->SaveToFile(target);
    HeaderTemplatePath = target;
    m_services.ProcessMessages();
    HeaderTemplate->LoadFromFile(HeaderTemplatePath);
    InfoBeep();
}

void TForm1::Button5Click(QObject*) {
    Edit2->SetText(QStringLiteral("300"));
    Edit3->SetText(QStringLiteral("300"));
    ToggleSwitch1->SetState(tssOff);
    ToggleSwitch2->SetState(tssOn);
    InfoBeep();
}
