/*
 * Turns the mounted file systems into a list of distinct root paths in natural order. A mount is
 * added once it proves to be a ready folder and not one of the kernel's or the system's memory
 * file systems. The system root skips the type checks, and is added separately if the loop did not
 * meet it.
 */
#include "platform/drive_volumes.h"

#include "names/natural_order.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

// A namespace-scope const is local to its file unless declared extern first, as the included
// header does.
const Qt::CaseSensitivity kVolumePathCase = Qt::CaseSensitive;

namespace {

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
        // The added slash matches whole folder names: /dev/shm falls under /dev, /devices does
        // not. A tmpfs on /tmp stays listed.
        if (root == top || root.startsWith(top + u'/'))
            return true;
    }
    return false;
}

} // namespace

// The mounted file systems that hold files, the kernel's own pseudo file systems left out.
std::vector<Volume> ListVolumes() {
    std::vector<Volume> volumes;
    auto add = [&volumes](const QStorageInfo& volume) {
        const QString root = volume.rootPath();
        // Several mounts can share one root path; the first one met supplies the text.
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
    // Sorting comes last because the fallback root is appended at the end.
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return NaturalCompare(a.root, b.root) < 0; });
    return volumes;
}
