// The yardstick for turbcalc.exe's start-up: the same window and 17 controls
// with the same captions, places and fonts, made directly in code with the
// Windows API and nothing else — no form description, no class library, no
// calculation. Closing the window ends it with 0.
#include <windows.h>

namespace {

struct Place {
  const wchar_t* text;
  int left, top, width, height;
};

constexpr Place kInputGroup{L"输入", 48, 32, 313, 161};
constexpr Place kInputLabels[] = {{L"平均流速 V", 16, 32, 70, 14},
                                  {L"特征长度 L", 16, 80, 70, 14},
                                  {L"运动粘度  viscosity", 16, 128, 133, 14}};
constexpr Place kInputEdits[] = {
    {L"1", 164, 24, 109, 22}, {L"1", 164, 72, 109, 22}, {L"1", 164, 120, 109, 22}};
constexpr Place kOutputGroup{L"输出", 400, 32, 289, 209};
constexpr Place kOutputLabels[] = {{L"湍动能 k", 24, 32, 56, 14},
                                   {L"湍流耗散率  e", 24, 80, 91, 14},
                                   {L"湍流强度  I", 24, 128, 77, 14},
                                   {L"雷诺数  Re", 24, 176, 70, 14}};
constexpr Place kOutputEdits[] = {{L"", 152, 24, 109, 22},
                                  {L"", 152, 72, 109, 22},
                                  {L"", 152, 120, 109, 22},
                                  {L"", 152, 168, 109, 22}};
constexpr Place kButton{L"计算", 128, 208, 145, 41};

HFONT Font(const wchar_t* face, int pixels) {
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face);
}

// A child of the form at `at`, moved by `offset` (a group box's corner).
HWND Control(HWND form, const wchar_t* windowClass, DWORD style, DWORD exStyle, const Place& at,
             HFONT font, POINT offset = {0, 0}) {
  HWND control = CreateWindowExW(exStyle, windowClass, at.text, WS_CHILD | WS_VISIBLE | style,
                                 offset.x + at.left, offset.y + at.top, at.width, at.height, form,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// A group box with its labels and fields, all in the group's font. As in a
// dialog box they are the form's children beside the box, not inside it, so
// the form paints their background. Returns the first field.
HWND Group(HWND form, const Place& box, const Place* labels, const Place* edits, int count,
           HFONT font) {
  Control(form, L"BUTTON", BS_GROUPBOX, 0, box, font);
  const POINT corner{box.left, box.top};
  HWND first = nullptr;
  for (int i = 0; i < count; ++i) {
    Control(form, L"STATIC", SS_LEFT, 0, labels[i], font, corner);
    HWND edit = Control(form, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE,
                        edits[i], font, corner);
    if (first == nullptr) first = edit;
  }
  return first;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"TurbcalcReference";
  windowClass.hIcon =
      static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  windowClass.hIconSm = static_cast<HICON>(
      LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  if (RegisterClassExW(&windowClass) == 0) return 1;

  // The form's own font, and the Chinese face at the groups' and the
  // button's sizes.
  HFONT formFont = Font(L"MS Sans Serif", 11);
  HFONT groupFont = Font(L"宋体", 14);
  HFONT buttonFont = Font(L"宋体", 16);

  HWND form =
      CreateWindowExW(WS_EX_CONTROLPARENT, windowClass.lpszClassName, L"湍流系数计算",
                      WS_OVERLAPPEDWINDOW, 243, 208, 735, 314, nullptr, nullptr, instance, nullptr);
  if (form == nullptr) return 1;
  SendMessageW(form, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
  HWND first = Group(form, kInputGroup, kInputLabels, kInputEdits, 3, groupFont);
  Group(form, kOutputGroup, kOutputLabels, kOutputEdits, 4, groupFont);
  Control(form, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, kButton, buttonFont);

  ShowWindow(form, show);
  UpdateWindow(form);
  // The first field has the focus with its text selected, as in turbcalc.
  SetFocus(first);
  SendMessageW(first, EM_SETSEL, 0, -1);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(formFont);
  DeleteObject(groupFont);
  DeleteObject(buttonFont);
  return static_cast<int>(message.wParam);
}
