#pragma once

#include <QString>

#include <vector>

// A volume the drive box offers.
struct Volume {
    QString root; // with '/' separators, as QStorageInfo gives it
    QString text;
};

// The volumes of this machine, in the order the box lists them. Each system has its own, in
// drive_volumes_*.cpp.
std::vector<Volume> ListVolumes();

// How paths compare when the box looks for the volume that holds a folder.
extern const Qt::CaseSensitivity kVolumePathCase;
