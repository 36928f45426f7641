// For a process that may write no file (a conversion worker, the thumbnailer's child): the images its
// conversion saves are sent over a socket of messages (WorkerProtocol.h) to the process that started it,
// which saves them into its image folder and answers with their file URLs.
#pragma once

#include <string>

namespace pictavo {

// Makes the image store send its images over channel, to be saved in folder (the parent's). Call before
// the store's first use. A parent that is gone or answers nonsense ends this process with lostStatus:
// nothing more can come of the conversion.
void useParentImageStore(int channel, const std::string& folder, int lostStatus);

} // namespace pictavo
