// Icon resources as the library writer and the program-file save write them: the icon
// directory of a group (RT_GROUP_ICON) and the data of each image (RT_ICON), with the PNG
// stream of a PNG-compressed image made once per write.
#pragma once
#include <windows.h>
#include <vector>

class CIconGroup;
class CQvIcon;

// One image's data for a write: its PNG stream (PNG-compressed images) or its packed icon image.
struct IconImageData {
    const CQvIcon* image = nullptr;
    WORD id = 0;
    std::vector<BYTE> png;
    DWORD Size() const;
};

// The result of adding one image to a resource update.
enum IconImageWrite { kImageWritten, kImageNoData, kImageUpdateFailed };

// Makes the data of an image that gets resource id id: false when the image has no packed
// image or its PNG stream cannot be made.
bool PrepareIconImageData(const CQvIcon* image, WORD id, IconImageData& data);
// The icon directory of an icon whose images are images[0 .. count-1], in the icon's order;
// macMark is the byte each entry carries after the colour count.
std::vector<BYTE> BuildIconDirectory(const CIconGroup& icon, const IconImageData* images, BYTE macMark);
// Adds the image as RT_ICON under its id in the language.
IconImageWrite AddIconImageResource(HANDLE update, const IconImageData& data, WORD language);
// Replaces target by a copy of the finished file at temp, through the shared atomic writer:
// the target changes only when the whole copy is in place.
bool ReplaceFileWithCopy(LPCWSTR temp, LPCWSTR target);

// The wait cursor and the status-bar progress "Saving ..." of one write, ended on every way out.
class IconWriteFeedback {
public:
    IconWriteFeedback();
    ~IconWriteFeedback();
    IconWriteFeedback(const IconWriteFeedback&) = delete;
    IconWriteFeedback& operator=(const IconWriteFeedback&) = delete;
    void Step(UINT done, UINT total) const;

private:
    bool m_progress = false;
};
