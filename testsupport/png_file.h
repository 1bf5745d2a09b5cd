// GDI+ bitmaps written as PNG files; GDI+ must be running.
#pragma once
#include <windows.h>

#include <gdiplus.h>

#include <string>

bool SaveBitmapPng(Gdiplus::Bitmap& bitmap, const std::wstring& path);
