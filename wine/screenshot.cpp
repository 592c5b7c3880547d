// A window as the screen shows it, saved as PNG with the platform's own
// imaging component (WIC).  The pixels are copied from the screen's device
// context: what the dialog manager drew is there, frame and caption included.
#include "wine/screenshot.h"

#include <initguid.h>
#include <wincodec.h>

#include <vector>

namespace {

// Copies a window's rectangle from the screen into a 24-bit memory bitmap, then passes those
// pixels through WIC's PNG encoder into a file. The GDI half returns early on failure. The WIC
// half is a chain: the first failing step sets the error text, which makes the later steps skip
// themselves. The interfaces are released together at the end, which works wherever the chain
// stopped because releasing a null pointer does nothing.
template <class T>
void releaseCom(T*& p)
{
    if (p) p->Release();
    p = nullptr;
}

}  // namespace

std::string saveWindowPng(HWND window, const std::string& file)
{
    RECT r;
    if (!GetWindowRect(window, &r)) return "GetWindowRect failed";
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return "the window has no area";

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BOOL copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // GDI may batch drawing calls, so the flush makes sure the copy has reached the section's
    // memory before WIC reads it through bits.
    GdiFlush();
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied || !bits) {
        DeleteObject(bitmap);
        return "BitBlt from the screen failed";
    }
    // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    UINT stride = ((UINT)width * 3 + 3) & ~3u;

    std::wstring wide(file.begin(), file.end());
    std::string error;
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* options = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // A failed CoInitializeEx must not be balanced by CoUninitialize. Creating the factory is
    // still tried, since COM may already be running on this thread in another mode.
    bool comStarted = SUCCEEDED(hr);
    hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                          IID_IWICImagingFactory, (void**)&factory);
    if (FAILED(hr)) error = "no WIC imaging factory";
    if (error.empty() && FAILED(factory->CreateStream(&stream))) error = "CreateStream";
    if (error.empty() && FAILED(stream->InitializeFromFilename(wide.c_str(), GENERIC_WRITE)))
        error = "cannot write " + file;
    if (error.empty() && FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)))
        error = "no PNG encoder";
    if (error.empty() && FAILED(encoder->Initialize(stream, WICBitmapEncoderNoCache)))
        error = "encoder Initialize";
    if (error.empty() && FAILED(encoder->CreateNewFrame(&frame, &options))) error = "CreateNewFrame";
    if (error.empty() && FAILED(frame->Initialize(options))) error = "frame Initialize";
    if (error.empty() && FAILED(frame->SetSize(width, height))) error = "SetSize";
    if (error.empty() && FAILED(frame->SetPixelFormat(&format))) error = "SetPixelFormat";
    // SetPixelFormat writes back the format the encoder will really use. A different one would
    // make WritePixels misread the BGR rows.
    if (error.empty() && format != GUID_WICPixelFormat24bppBGR) error = "24-bit BGR not taken";
    if (error.empty() &&
        FAILED(frame->WritePixels(height, stride, stride * height, (BYTE*)bits)))
        error = "WritePixels";
    if (error.empty() && FAILED(frame->Commit())) error = "frame Commit";
    // The frame has to be committed before the encoder, which then completes the file.
    if (error.empty() && FAILED(encoder->Commit())) error = "encoder Commit";
    // The interfaces must be gone before CoUninitialize.
    releaseCom(options);
    releaseCom(frame);
    releaseCom(encoder);
    releaseCom(stream);
    releaseCom(factory);
    if (comStarted) CoUninitialize();
    DeleteObject(bitmap);
    return error;
}
