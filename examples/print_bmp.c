/* Prints a BMP file on the first MV-820 printer found, through MV820API.
 *
 *   cc -o print_bmp print_bmp.c $(pkg-config --cflags --libs mv820api)
 *   ./print_bmp page.bmp
 *
 * The file must be an uncompressed 24-bit BMP of 1842 x 1268 pixels: the page
 * of paper code 0x00000C00. */
#include <MV820API.h>

#include <stdio.h>
#include <string.h>

enum { PageWidth = 1842, PageHeight = 1268, PaperCode = 0x00000C00, FileHeaderBytes = 14 };

/* Written by the job's thread; read after TA_ClosePrinter has waited for it. */
static uint32_t jobFailure;

static void OnProgress(uint32_t printer, PrinterStatus* status, uint32_t code)
{
    (void)printer;
    (void)status;
    if (code != 0)
        jobFailure = code;
}

static uint32_t ReadLittleEndian(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

/* A BMP file is a 14-byte file header and a packed DIB: the DIB is what the
 * library takes. Returns NULL after saying why. */
static HGLOBAL ReadPage(const char* path)
{
    unsigned char fileHeader[FileHeaderBytes];
    BITMAPINFOHEADER info;
    FILE* file = fopen(path, "rb");
    if (file == NULL) {
        perror(path);
        return NULL;
    }
    if (fread(fileHeader, 1, sizeof fileHeader, file) != sizeof fileHeader
        || fread(&info, 1, sizeof info, file) != sizeof info || memcmp(fileHeader, "BM", 2) != 0
        || ReadLittleEndian(fileHeader + 10) != FileHeaderBytes + sizeof info
        || info.biBitCount != 24 || info.biCompression != 0 || info.biWidth != PageWidth
        || (info.biHeight != PageHeight && info.biHeight != -PageHeight)) {
        fprintf(stderr, "%s: not an uncompressed 24-bit BMP of %d x %d pixels\n", path,
                PageWidth, PageHeight);
        fclose(file);
        return NULL;
    }
    const size_t rowBytes = (PageWidth * 3 + 3) / 4 * 4;
    const size_t pixelBytes = rowBytes * PageHeight;
    HGLOBAL page = GlobalAlloc(0, sizeof info + pixelBytes);
    unsigned char* dib = page ? GlobalLock(page) : NULL;
    if (dib == NULL) {
        fprintf(stderr, "%s: out of memory\n", path);
        fclose(file);
        GlobalFree(page);
        return NULL;
    }
    memcpy(dib, &info, sizeof info);
    const size_t read = fread(dib + sizeof info, 1, pixelBytes, file);
    fclose(file);
    GlobalUnlock(page);
    if (read != pixelBytes) {
        fprintf(stderr, "%s: the file ends before its last row\n", path);
        GlobalFree(page);
        return NULL;
    }
    return page;
}

static int Failed(const char* step, uint32_t printer, uint32_t code)
{
    if (code == 0)
        return 0;
    fprintf(stderr, "print_bmp: %s failed: 0x%08X (detail 0x%08X)\n", step, (unsigned)code,
            (unsigned)TA_GetLastError(printer));
    return 1;
}

/* Opens the first printer, sends the settings and the page, and waits for
 * the print to end. */
static int PrintPage(HGLOBAL page)
{
    uint32_t handles[10];
    uint32_t count = 10;
    if (Failed("TA_EnumPrinter", 0, TA_EnumPrinter(0, 0, 0, &count, handles)))
        return 1;
    if (count == 0) {
        fprintf(stderr, "print_bmp: no printer found\n");
        return 1;
    }
    const uint32_t printer = handles[0];
    if (Failed("TA_OpenPrinter", printer, TA_OpenPrinter(printer, 65535)))
        return 1;
    const int failed = Failed("TA_InitPrintSetting", printer, TA_InitPrintSetting(printer))
        || Failed("TA_SetPaperInfo", printer, TA_SetPaperInfo(printer, PaperCode))
        || Failed("TA_SetImageInfo", printer, TA_SetImageInfo(printer, PageWidth, PageHeight, 0, 0))
        || Failed("TA_SendPrintSetting", printer, TA_SendPrintSetting(printer))
        || Failed("TA_SendImageAndPrint", printer, TA_SendImageAndPrint(printer, page, OnProgress));
    TA_ClosePrinter(printer); /* waits until the print has ended */
    return failed || Failed("printing", printer, jobFailure);
}

int main(int argc, char* argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: print_bmp FILE.bmp  (24-bit, %d x %d pixels)\n", PageWidth,
                PageHeight);
        return 2;
    }
    HGLOBAL page = ReadPage(argv[1]);
    if (page == NULL)
        return 1;
    int failed = Failed("TA_Init", 0, TA_Init());
    if (!failed)
        failed = PrintPage(page);
    TA_Finish();
    GlobalFree(page); /* only once the printer is closed */
    if (!failed)
        printf("print_bmp: printed %s\n", argv[1]);
    return failed;
}
