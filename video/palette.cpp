// The colour sets, in the order of the TMS9918 colour numbers.
#include "video/palette.h"

const uint8_t SVIpal[3][16][3] = {
    {
        //  R    G    B
        {  0,   0,   0},  // 0  transparent
        {  0,   0,   0},  // 1  black
        { 32, 192,  32},  // 2  medium green
        { 96, 224,  96},  // 3  light green
        { 32,  32, 224},  // 4  dark blue
        { 64,  96, 224},  // 5  light blue
        {160,  32,  32},  // 6  dark red
        { 64, 192, 224},  // 7  cyan
        {224,  32,  32},  // 8  medium red
        {224,  96,  96},  // 9  light red
        {192, 192,  32},  // A  dark yellow
        {192, 192, 128},  // B  light yellow
        { 32, 128,  32},  // C  dark green
        {192,  64, 160},  // D  magenta
        {160, 160, 160},  // E  grey
        {224, 224, 224},  // F  white
    },
    {
        //  R    G    B
        {  0,   0,   0},  // 0  transparent
        {  0,   0,   0},  // 1  black
        {  2, 198,  12},  // 2  medium green
        { 36, 253,  90},  // 3  light green
        { 53,   1, 209},  // 4  dark blue
        {128, 128, 255},  // 5  light blue
        {168,  55,  13},  // 6  dark red
        {  0, 255, 255},  // 7  cyan
        {215,  67,  11},  // 8  medium red
        {255, 128, 128},  // 9  light red
        {206, 206,   0},  // A  dark yellow
        {255, 233,  72},  // B  light yellow
        {  1, 160,  17},  // C  dark green
        {192,   0, 192},  // D  magenta
        {224, 224, 224},  // E  grey
        {255, 255, 255},  // F  white
    },
    {
        //  R    G    B
        {  0,   0,   0},  // 0  transparent
        {  0,   0,   0},  // 1  black
        { 85,  85,  85},  // 2  medium green
        {138, 138, 138},  // 3  light green
        { 96,  96,  96},  // 4  dark blue
        {128, 128, 128},  // 5  light blue
        { 74,  74,  74},  // 6  dark red
        {160, 160, 160},  // 7  cyan
        { 96,  96,  96},  // 8  medium red
        {138, 138, 138},  // 9  light red
        {138, 138, 138},  // A  dark yellow
        {170, 170, 170},  // B  light yellow
        { 64,  64,  64},  // C  dark green
        {138, 138, 138},  // D  magenta
        {160, 160, 160},  // E  grey
        {224, 224, 224},  // F  white
    },
};
static_assert(sizeof SVIpal == 3 * 48, "three sets of 48 bytes, one after the other");

const uint8_t* palptr = &SVIpal[0][0][0];

void setPalette(int n) {
    if (n < 0 || n > 2) n = 0;
    palptr = &SVIpal[n][0][0];
}
