/* QXRT.DLL: the run-time library every compiled console program imports. It owns dynamic
 * strings, console printing and input, array descriptors, conversions and the error number.
 * Every function is cdecl and exported by its plain name. Functions taking string handles
 * consume them (free them) unless their comment says otherwise; functions returning a handle
 * return a new string, or 0 for the empty string. */
#include <windows.h>
#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define QX_API __declspec(dllexport)

/* A dynamic string handle points at its characters; the 32-bit length sits 4 bytes before
 * them and a zero byte after them. Handle 0 is the empty string. */
typedef char* QxStr;

static int* errSlot;          /* the program's error number (its own data) */
static int fallbackErr;
static HANDLE outHandle;
static HANDLE inHandle;
static int column;            /* 0-based print column, for the comma's 14-column zones */

static void setErr(int n) { *errSlot = n; }

static QxStr strAlloc(int n)
{
    if (n <= 0)
        return 0;
    char* block = (char*)malloc((size_t)n + 5);
    if (!block) {
        setErr(7); /* out of memory */
        return 0;
    }
    *(int*)block = n;
    block[n + 4] = 0;
    return block + 4;
}

static int strLen(QxStr s) { return s ? *(int*)(s - 4) : 0; }

static QxStr strMake(const char* p, int n)
{
    QxStr s = strAlloc(n);
    if (s)
        memcpy(s, p, (size_t)n);
    return s;
}

QX_API void qx_str_free(QxStr s)
{
    if (s)
        free(s - 4);
}

/* A program built for debugging has a line stop (int3) at every line. Under a debugger each
 * one is the debugger's; run on its own, the program steps over them instead of ending with
 * an unhandled breakpoint. */
static LONG CALLBACK skipLineStops(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* rec = info->ExceptionRecord;
    if (rec->ExceptionCode != EXCEPTION_BREAKPOINT)
        return EXCEPTION_CONTINUE_SEARCH;
    const unsigned char* at = (const unsigned char*)rec->ExceptionAddress;
    const unsigned char* image = (const unsigned char*)GetModuleHandleA(0);
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)(image + ((const IMAGE_DOS_HEADER*)image)->e_lfanew);
    if (at < image || at >= image + nt->OptionalHeader.SizeOfImage || *at != 0xCC)
        return EXCEPTION_CONTINUE_SEARCH;
    info->ContextRecord->Eip = (DWORD)(ULONG_PTR)(at + 1);
    return EXCEPTION_CONTINUE_EXECUTION;
}

QX_API void qx_init(int* err)
{
    errSlot = err ? err : &fallbackErr;
    AddVectoredExceptionHandler(1, skipLineStops);
    outHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    inHandle = GetStdHandle(STD_INPUT_HANDLE);
}

QX_API void qx_exit(int code)
{
    ExitProcess((UINT)code);
}

QX_API void qx_set_err(int n) { setErr(n & 255); }

/* ---- strings ---- */

QX_API QxStr qx_str_lit(const char* p, int n) { return strMake(p, n); }

/* Does not consume: a copy of the string a variable holds. */
QX_API QxStr qx_str_copy(QxStr s) { return strMake(s, strLen(s)); }

QX_API void qx_str_assign(QxStr* dst, QxStr src)
{
    QxStr old = *dst;
    *dst = src;
    qx_str_free(old);
}

QX_API QxStr qx_str_concat(QxStr a, QxStr b)
{
    int la = strLen(a), lb = strLen(b);
    if (lb == 0)
        return a;
    if (la == 0)
        return b;
    if (la > 0x7FFFFFF0 - lb) {
        setErr(7);
        qx_str_free(a);
        qx_str_free(b);
        return 0;
    }
    QxStr s = strAlloc(la + lb);
    if (s) {
        memcpy(s, a, (size_t)la);
        memcpy(s + la, b, (size_t)lb);
    }
    qx_str_free(a);
    qx_str_free(b);
    return s;
}

/* -1, 0 or 1 by byte order, the shorter first when one is a prefix of the other. */
QX_API int qx_str_cmp(QxStr a, QxStr b)
{
    int la = strLen(a), lb = strLen(b);
    int n = la < lb ? la : lb;
    int c = n ? memcmp(a, b, (size_t)n) : 0;
    if (c == 0)
        c = la < lb ? -1 : la > lb ? 1 : 0;
    qx_str_free(a);
    qx_str_free(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QX_API int qx_str_len(QxStr s)
{
    int n = strLen(s);
    qx_str_free(s);
    return n;
}

/* Does not consume: the n bytes of a fixed-length string. */
QX_API QxStr qx_str_from_fixed(const char* p, int n) { return strMake(p, n); }

/* Does not consume: a zero-terminated string of at most n bytes (its size). */
QX_API QxStr qx_str_from_asciiz(const char* p, int n)
{
    int len = 0;
    while (len < n && p[len])
        ++len;
    return strMake(p, len);
}

QX_API void qx_str_store_fixed(char* dst, int n, QxStr src)
{
    int len = strLen(src);
    if (len > n)
        len = n;
    if (len)
        memcpy(dst, src, (size_t)len);
    memset(dst + len, ' ', (size_t)(n - len));
    qx_str_free(src);
}

/* Keeps room for the terminating zero: at most n - 1 characters. */
QX_API void qx_str_store_asciiz(char* dst, int n, QxStr src)
{
    int len = strLen(src);
    if (n <= 0) {
        qx_str_free(src);
        return;
    }
    if (len > n - 1)
        len = n - 1;
    if (len)
        memcpy(dst, src, (size_t)len);
    dst[len] = 0;
    qx_str_free(src);
}

QX_API QxStr qx_left(QxStr s, int n)
{
    int len = strLen(s);
    if (n < 0)
        n = 0;
    if (n > len)
        n = len;
    QxStr r = strMake(s, n);
    qx_str_free(s);
    return r;
}

QX_API QxStr qx_right(QxStr s, int n)
{
    int len = strLen(s);
    if (n < 0)
        n = 0;
    if (n > len)
        n = len;
    QxStr r = strMake(s + len - n, n);
    qx_str_free(s);
    return r;
}

/* MID$(s, start[, count]): start counts from 1; count < 0 means the rest. */
QX_API QxStr qx_mid(QxStr s, int start, int count)
{
    int len = strLen(s);
    QxStr r = 0;
    if (start < 1) {
        setErr(5);
    } else if (start <= len) {
        int rest = len - start + 1;
        if (count < 0 || count > rest)
            count = rest;
        r = strMake(s + start - 1, count);
    }
    qx_str_free(s);
    return r;
}

static QxStr mapCase(QxStr s, int upper)
{
    int len = strLen(s);
    for (int i = 0; i < len; ++i)
        s[i] = (char)(upper ? toupper((unsigned char)s[i]) : tolower((unsigned char)s[i]));
    return s;
}

QX_API QxStr qx_ucase(QxStr s) { return mapCase(s, 1); }
QX_API QxStr qx_lcase(QxStr s) { return mapCase(s, 0); }

/* which: 1 leading blanks, 2 trailing blanks, 3 both. */
QX_API QxStr qx_trim(QxStr s, int which)
{
    int len = strLen(s), from = 0, to = len;
    if (which & 1)
        while (from < to && s[from] == ' ')
            ++from;
    if (which & 2)
        while (to > from && s[to - 1] == ' ')
            --to;
    QxStr r = strMake(s + from, to - from);
    qx_str_free(s);
    return r;
}

QX_API QxStr qx_chr(int code)
{
    char c = (char)code;
    if (code < 0 || code > 255)
        setErr(5);
    return strMake(&c, 1);
}

QX_API int qx_asc(QxStr s)
{
    int r = strLen(s) ? (unsigned char)s[0] : -1;
    qx_str_free(s);
    return r;
}

QX_API QxStr qx_space(int n) { QxStr s = strAlloc(n); if (s) memset(s, ' ', (size_t)n); return s; }

QX_API int qx_instr(QxStr s, QxStr find)
{
    int ls = strLen(s), lf = strLen(find), r = 0;
    if (lf > 0)
        for (int i = 0; i + lf <= ls && !r; ++i)
            if (memcmp(s + i, find, (size_t)lf) == 0)
                r = i + 1;
    qx_str_free(s);
    qx_str_free(find);
    return r;
}

/* ---- numbers and text ---- */

/* The text of v with at most `digits` significant digits (trailing zeros dropped), the
 * exponent written E+n / E-n. Long double carries QUAD and EXT values whole. */
static int formatNumber(char* out, long double v, int digits)
{
    char buf[80];
    if (v == 0)
        return sprintf(out, "0");
    if (digits > 19)
        digits = 19;
    snprintf(buf, sizeof buf, "%.*LG", digits, v);
    char* e = strchr(buf, 'E');
    if (e) {
        char mant[64];
        size_t m = (size_t)(e - buf);
        memcpy(mant, buf, m);
        mant[m] = 0;
        int ex = atoi(e + 1);
        return sprintf(out, "%sE%c%d", mant, ex < 0 ? '-' : '+', ex < 0 ? -ex : ex);
    }
    return sprintf(out, "%s", buf);
}

QX_API QxStr qx_str_num(long double v, int digits)
{
    char buf[96];
    buf[0] = ' ';
    int n = formatNumber(buf + (v < 0 ? 0 : 1), v, digits) + (v < 0 ? 0 : 1);
    return strMake(buf, n);
}

QX_API QxStr qx_str_int(int v, int isUnsigned)
{
    char buf[24];
    int n = isUnsigned ? sprintf(buf, " %u", (unsigned)v) : sprintf(buf, v < 0 ? "%d" : " %d", v);
    return strMake(buf, n);
}

/* VAL: leading blanks, sign, digits, point and exponent; &H and &B prefixes; 0 otherwise. */
QX_API double qx_val(QxStr s)
{
    int len = strLen(s);
    char buf[128];
    int n = len < 127 ? len : 127;
    memcpy(buf, s ? s : "", (size_t)n);
    buf[n] = 0;
    qx_str_free(s);
    char* p = buf;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (p[0] == '&' && (p[1] == 'H' || p[1] == 'h'))
        return (double)strtoul(p + 2, 0, 16);
    if (p[0] == '&' && (p[1] == 'B' || p[1] == 'b'))
        return (double)strtoul(p + 2, 0, 2);
    /* only plain decimal forms: strtod would also take "inf", "nan" and hex */
    char* q = p;
    if (*q == '+' || *q == '-')
        ++q;
    if (!isdigit((unsigned char)*q) && !(*q == '.' && isdigit((unsigned char)q[1])))
        return 0;
    return strtod(p, 0);
}

QX_API int qx_idiv(int a, int b)
{
    if (b == 0) {
        setErr(11);
        return 0;
    }
    if (b == -1)
        return (int)(0u - (unsigned)a);
    return a / b;
}

QX_API int qx_imod(int a, int b)
{
    if (b == 0) {
        setErr(11);
        return 0;
    }
    if (b == -1)
        return 0;
    return a % b;
}

QX_API double qx_fdiv_check(double b)
{
    if (b == 0)
        setErr(11);
    return b;
}

QX_API long double qx_pow(long double a, long double b) { return powl(a, b); }
QX_API long double qx_sqr(long double a) { if (a < 0) { setErr(5); return 0; } return sqrtl(a); }
QX_API long double qx_int(long double a) { return floorl(a); }
QX_API long double qx_fix(long double a) { return a < 0 ? ceill(a) : floorl(a); }

/* ---- console ---- */

static void writeOut(const char* p, int n)
{
    DWORD done;
    if (n <= 0)
        return;
    WriteFile(outHandle, p, (DWORD)n, &done, 0);
    for (int i = 0; i < n; ++i)
        column = (p[i] == '\n' || p[i] == '\r') ? 0 : column + 1;
}

QX_API void qx_print_str(QxStr s)
{
    writeOut(s, strLen(s));
    qx_str_free(s);
}

QX_API void qx_print_int(int v, int isUnsigned)
{
    char buf[24];
    int n = isUnsigned ? sprintf(buf, " %u", (unsigned)v) : sprintf(buf, v < 0 ? "%d" : " %d", v);
    writeOut(buf, n);
}

QX_API void qx_print_num(long double v, int digits)
{
    qx_print_str(qx_str_num(v, digits));
}

QX_API void qx_print_zone(void)
{
    int next = (column / 14 + 1) * 14;
    char blanks[16];
    memset(blanks, ' ', sizeof blanks);
    writeOut(blanks, next - column);
}

QX_API void qx_print_nl(void) { writeOut("\r\n", 2); }

/* Reads one line of console input without its line end; 0 at the end of input. */
static QxStr readLine(void)
{
    char buf[4096];
    int n = 0;
    char c;
    DWORD got;
    while (ReadFile(inHandle, &c, 1, &got, 0) && got == 1) {
        if (c == '\n')
            break;
        if (c != '\r' && n < (int)sizeof buf)
            buf[n++] = c;
    }
    column = 0;
    return strMake(buf, n);
}

QX_API QxStr qx_line_input(QxStr prompt)
{
    qx_print_str(prompt);
    return readLine();
}

/* INPUT: one line read, then taken apart at commas field by field. */
static QxStr inputLine;
static int inputPos;

QX_API void qx_input_begin(QxStr prompt, int questionMark)
{
    qx_print_str(prompt);
    if (questionMark)
        writeOut("? ", 2);
    qx_str_free(inputLine);
    inputLine = readLine();
    inputPos = 0;
}

QX_API QxStr qx_input_field(void)
{
    int len = strLen(inputLine), from = inputPos;
    while (inputPos < len && inputLine[inputPos] != ',')
        ++inputPos;
    QxStr field = strMake(inputLine + from, inputPos - from);
    if (inputPos < len)
        ++inputPos;
    return qx_trim(field, 3);
}

QX_API double qx_input_number(void) { return qx_val(qx_input_field()); }

QX_API QxStr qx_waitkey(void)
{
    DWORD mode = 0, got = 0;
    char c = 0;
    int console = GetConsoleMode(inHandle, &mode);
    if (console)
        SetConsoleMode(inHandle, 0);
    ReadFile(inHandle, &c, 1, &got, 0);
    if (console)
        SetConsoleMode(inHandle, mode);
    return got ? strMake(&c, 1) : 0;
}

QX_API void qx_debug_print(QxStr s)
{
    char* text = (char*)malloc((size_t)strLen(s) + 1);
    if (text) {
        memcpy(text, s ? s : "", (size_t)strLen(s));
        text[strLen(s)] = 0;
        OutputDebugStringA(text);
        free(text);
    }
    qx_str_free(s);
}

QX_API void qx_sleep(int ms) { Sleep(ms < 0 ? 0 : (DWORD)ms); }

/* ---- arrays ----
 * The 116-byte descriptor: data pointer at 0; flags at 4 (bit 2: the array exists); element
 * kind at 5 (1: dynamic strings, freed with the array); dimension count at 7; total element
 * count at 8; for dimension d at 20 + 12d: multiplier (dimension 0: the element size), lower
 * bound, upper bound. The first subscript varies fastest. */
typedef struct {
    char* data;
    unsigned char flags, kind, unused, dims;
    int count;
    int reserved[2];
    struct { int mult, lo, hi; } dim[8];
} QxArray;

static char* scratch;
static int scratchSize;

QX_API void qx_arr_erase(QxArray* a)
{
    if (!(a->flags & 4))
        return;
    if (a->kind == 1)
        for (int i = 0; i < a->count; ++i)
            qx_str_free(((QxStr*)a->data)[i]);
    free(a->data);
    int keepKind = a->kind;
    memset(a, 0, 116);
    a->kind = (unsigned char)keepKind;
}

/* DIM / REDIM: bounds as lo0, hi0, lo1, hi1, lo2, hi2. */
QX_API void qx_arr_dim(QxArray* a, int elemSize, int kind, int dims, int lo0, int hi0, int lo1,
                       int hi1, int lo2, int hi2)
{
    int lo[3] = {lo0, lo1, lo2}, hi[3] = {hi0, hi1, hi2};
    long long count = 1;
    qx_arr_erase(a);
    a->kind = (unsigned char)kind;
    for (int d = 0; d < dims; ++d) {
        if (hi[d] < lo[d] || count * ((long long)hi[d] - lo[d] + 1) > 0x10000000) {
            setErr(9);
            return;
        }
        count *= (long long)hi[d] - lo[d] + 1;
    }
    if (count * elemSize > 0x40000000) {
        setErr(7);
        return;
    }
    a->data = (char*)calloc((size_t)count, (size_t)elemSize);
    if (!a->data) {
        setErr(7);
        return;
    }
    a->flags = 4;
    a->dims = (unsigned char)dims;
    a->count = (int)count;
    int mult = 1;
    for (int d = 0; d < dims; ++d) {
        a->dim[d].mult = d == 0 ? elemSize : mult;
        a->dim[d].lo = lo[d];
        a->dim[d].hi = hi[d];
        mult *= hi[d] - lo[d] + 1;
    }
}

/* The address of one element; a subscript out of range sets error 9 and gives a zeroed
 * scratch element, so that nothing outside the array is read or written. */
QX_API char* qx_arr_addr(QxArray* a, int elemSize, int nsubs, int s0, int s1, int s2)
{
    int subs[3] = {s0, s1, s2};
    if ((a->flags & 4) && nsubs == a->dims) {
        int index = 0, ok = 1;
        for (int d = 0; d < nsubs && ok; ++d) {
            if (subs[d] < a->dim[d].lo || subs[d] > a->dim[d].hi)
                ok = 0;
            else
                index += (subs[d] - a->dim[d].lo) * (d == 0 ? 1 : a->dim[d].mult);
        }
        if (ok)
            return a->data + (size_t)index * (size_t)elemSize;
    }
    setErr(9);
    if (scratchSize < elemSize) {
        free(scratch);
        scratch = (char*)malloc((size_t)elemSize);
        scratchSize = scratch ? elemSize : 0;
    }
    if (!scratch)
        ExitProcess(7);
    memset(scratch, 0, (size_t)elemSize);
    return scratch;
}

/* LBOUND / UBOUND: dimension counts from 1. */
QX_API int qx_arr_bound(QxArray* a, int dim, int upper)
{
    if (!(a->flags & 4) || dim < 1 || dim > a->dims) {
        setErr(9);
        return 0;
    }
    return upper ? a->dim[dim - 1].hi : a->dim[dim - 1].lo;
}
