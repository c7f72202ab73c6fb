#pragma once
// The stored output folder where it is read (the wizards' proposals, the
// batch's folder, Options itself): one that is no output folder
// (OutputFolderFault; settings edited by hand, a folder gone) gives way to the
// default, never to a path relative to the program's working folder.

#include "app/shared/OutputFolderCheck.h"

class TAVConfiguration;

// The output folder of Settings when it can be one, else the default output
// folder after a box that names the stored one, its fault and the folder used
// instead.
String OutputFolderInUse(const TAVConfiguration& settings);
