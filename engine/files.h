#pragma once

// File access as the program sees it: names written the old way ("Base\\Words.Dat") mapped onto
// the file system (paths.h), whole-file reads and stamps (file_read.h), and durable atomic
// whole-file writes (durable_write.h).

#include "durable_write.h"
#include "file_read.h"
#include "paths.h"
