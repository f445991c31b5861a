#pragma once

#include "app/main_window.h"
#include "platform/directory_list_box.h"
#include "support/fake_services.h"
#include "support/temp_folder.h"

#include <memory>

inline const QByteArray kHeader = "\xEF\xBB\xBF<html>\r\n<head>\r\n<title>Galeria</title>\r\n"
                                  "<link rel=\"shortcut icon\" href=\"data:,\">\r\n"
                                  "<style>\r\n.myImg {\r\ndisplay: inline-block;\r\nwidth: 300px;\r\n"
                                  "height: 300px;\r\n}\r\n</style>\r\n</head>\r\n<body>\r\n";
inline const QByteArray kFooter = "<script> <!-- Zoom -->\r\nfunction PokazImg(id) {}\r\n"
                                  "</script> <!-- Zoom -->\r\n</body>\r\n</html>\r\n";

// A main window built with fake system services, its executable (and so its templates) in one
// temporary folder and its pictures in another, which the folder tree shows.
struct WindowFixture {
    TempFolder program;
    TempFolder pictures;
    FakeServices services;
    std::unique_ptr<TForm1> form;

    explicit WindowFixture(bool header = true, bool footer = true) {
        services.executablePath = program.FilePath(u"pixtoma"_s);
        if (header)
            program.Write(u"pixtoma3p.dat"_s, kHeader);
        if (footer)
            program.Write(u"pixtoma3k.dat"_s, kFooter);
    }

    // Opens the window; unless asked not to, then moves the folder tree to the pictures as a
    // user would.
    TForm1& Open(bool toPictures = true) {
        form = std::make_unique<TForm1>(services);
        if (toPictures)
            form->DirectoryListBox1->SetDirectory(pictures.Path());
        return *form;
    }
};
