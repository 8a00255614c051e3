// Every stored option of the new-project dialogs (the first format of a Windows or Mac icon, a
// bitmap image, an image strip, an icon made from a picture): changed and confirmed, stored,
// read again from the stored settings as at start-up, and shown so by the next opening.
#include "tests/support/TestSupport.h"
#include "tests/support/TestProfile.h"
#include "tests/support/DialogFields.h"
#include "tests/support/DialogItems.h"
#include "globals/AppSettings.h"
#include "image/Dib.h"
#include "image/PackedDib.h"
#include "resources/shelldialogs_ids.h"
#include "shell/NewDocumentCommands.h"
#include "shell/NewDocumentRequest.h"
#include "shell/NewDocumentRunners.h"
#include "shell/dialogs/NewIconFromImageDialogs.h"

namespace {

// The first buttons of the size and depth groups of the new-icon dialogs.
constexpr int kWindowsSizeGroup = 6197, kWindowsDepthGroup = 5568, kMacSizeGroup = 5581, kMacDepthGroup = 5876;

std::vector<DialogField> FromImageFields(bool mac)
{
    std::vector<DialogField> fields = {
        {"resize filter", FieldKind::Check, IDC_FROMIMAGE_FILTER},
        {"filter strength", FieldKind::Slider, IDC_FROMIMAGE_STRENGTH},
        {"dithering", FieldKind::Check, IDC_FROMIMAGE_DITHER},
    };
    if (!mac) fields.push_back({"PNG compression", FieldKind::Check, IDC_FROMIMAGE_PNG});
    const IconFromImageFormat* formats = mac ? kMacFromImageFormats : kWindowsFromImageFormats;
    const int count = mac ? kMacFromImageCount : kWindowsFromImageCount;
    for (int i = 0; i < count; ++i) fields.push_back({"format row", FieldKind::Check, formats[i].checkId});
    return fields;
}

// Runs the call with step acting on the dialog it shows; a dialog left open is cancelled.
void WithDialog(const std::function<void(HWND)>& step, const std::function<void()>& call)
{
    ModalScript script({[] {}, [&] { step(FindModalDialog()); }}, CancelModalDialog);
    call();
}

}  // namespace

// The project name is not among the fields: it is the new document's, not a stored option. The
// new-icon dialogs store their size and depth as defaults through "Set As Default", which the
// test presses before OK; the Mac dialog takes a size that allows every depth. A strip's square
// choice lasts for the run.
TEST(NewDocumentOptions, EveryStoredOptionOfEachDialogComesBackAsConfirmed)
{
    PrepareDialogLook();
    TestProfileApp profile(u"NewDocumentOptions");
    const AppSettingsValues savedSettings = AppSettings;
    const ShellDocumentHooks savedHooks = g_shellDocumentHooks;
    const BOOL savedSquare = g_newStripSquare;
    InstallNewDocumentDialogs();
    CNewDocumentRequest& request = NewDocumentRequest;
    request.imageFiles.RemoveAll();
    request.SetPresetImage(CreateDib(64, 64, 32));
    struct Case {
        const char* what;
        std::vector<DialogField> fields;
        std::function<void()> run;
        int setDefault;   // the button pressed before OK, 0 none
    };
    const Case cases[] = {
        {"Windows icon",
         {{"PNG compression", FieldKind::Check, IDC_NEWICON_PNG},
          {"size", FieldKind::Radio, kWindowsSizeGroup},
          {"depth", FieldKind::Radio, kWindowsDepthGroup},
          {"square", FieldKind::Check, IDC_NEWICON_SQUARE},
          {"custom width", FieldKind::Text, IDC_NEWICON_WIDTH, u"100"},
          {"custom height", FieldKind::Text, IDC_NEWICON_HEIGHT, u"60"},
          {"do not prompt", FieldKind::Check, IDC_NEWICON_NOPROMPT}},
         [] { RunNewWindowsIconDialog(TRUE); },
         IDC_NEWICON_SETDEFAULT},
        {"Mac icon",
         {{"size", FieldKind::Radio, kMacSizeGroup, nullptr, 0, 3},
          {"depth", FieldKind::Radio, kMacDepthGroup},
          {"do not prompt", FieldKind::Check, IDC_NEWICON_NOPROMPT}},
         [] { RunNewMacIconDialog(TRUE); },
         IDC_NEWICON_SETDEFAULT},
        {"bitmap image",
         {{"preset", FieldKind::Combo, IDC_NEWIMAGE_PRESET},
          {"width", FieldKind::Text, IDC_NEWIMAGE_WIDTH, u"1024"},
          {"height", FieldKind::Text, IDC_NEWIMAGE_HEIGHT, u"768"},
          {"depth", FieldKind::Combo, IDC_NEWIMAGE_DEPTH},
          {"background", FieldKind::Color, IDC_NEWIMAGE_COLOR, nullptr, RGB(10, 120, 230)}},
         [] { RunNewImageDialog(); },
         0},
        {"image strip",
         {{"size", FieldKind::Radio, IDC_STRIP_16},
          {"square", FieldKind::Check, IDC_STRIP_SQUARE},
          {"custom width", FieldKind::Text, IDC_NEWICON_WIDTH, u"40"},
          {"custom height", FieldKind::Text, IDC_NEWICON_HEIGHT, u"24"},
          {"images", FieldKind::Text, IDC_STRIP_COUNT, u"7"},
          {"depth", FieldKind::Radio, IDC_STRIP_RGBA},
          {"background", FieldKind::Color, IDC_NEWIMAGE_COLOR, nullptr, RGB(200, 100, 50)}},
         [] { RunNewImageStripDialog(); },
         0},
        {"Windows icon from a picture", FromImageFields(false), [] { g_shellDocumentHooks.showNewIconFromImageDialog(FALSE); }, 0},
        {"Mac icon from a picture", FromImageFields(true), [] { g_shellDocumentHooks.showNewIconFromImageDialog(TRUE); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSettingsToDefaults(AppSettings);
        ResetNewIconLastUsed();
        g_newStripSquare = TRUE;
        std::vector<std::string> before, confirmed, shown;
        {
            MessageBoxAnswers answers(1);
            WithDialog(
                [&](HWND d) {
                    ChangeEveryField(d, c.fields, before, confirmed);
                    if (c.setDefault) Press(d, c.setDefault);
                    Press(d, IDOK);
                },
                c.run);
            EXPECT_EQ(answers.Texts().size(), c.setDefault ? 1u : 0u) << "only the defaults are confirmed by a message";
        }
        // what start-up does: read the settings, take the run's last-used formats from them
        SaveSettingsTable(profile.app, AppSettings);
        ResetSettingsToDefaults(AppSettings);
        LoadSettingsTable(profile.app, AppSettings, FALSE);
        ResetNewIconLastUsed();
        WithDialog(
            [&](HWND d) {
                shown = FieldValues(d, c.fields);
                Press(d, IDCANCEL);
            },
            c.run);
        ExpectFieldsKept(c.fields, before, confirmed, shown);
    }
    request.ClearPresetImage();
    g_newStripSquare = savedSquare;
    g_shellDocumentHooks = savedHooks;
    AppSettings = savedSettings;
    ResetNewIconLastUsed();
}
