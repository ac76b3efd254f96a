#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/outputfile.h"
#include "lab/reflectance.h"

// The lab's files, shared by the program and the headless runner, written by
// writeOutputFile: a regular file is replaced whole or not at all, a device,
// a FIFO or "-" is written directly. Numbers carry 17 significant digits,
// enough to read back every double exactly.

// The fields of one probe cell, one value per recorded step.
struct ProbeTrace {
    int cell;
    std::vector<double> ex;
    std::vector<double> hy;
};

// Written with 17 significant digits, trailing zeros dropped ("0.5",
// "0.10000000000000001", "1.0000000000000001e-05"), never locale-dependent;
// "nan", "inf", "-inf".
std::string csvNumber(double value);
// The same text written at out, which must have room for csvNumberRoom
// characters; returns its end.
constexpr int csvNumberRoom = 32;
char* writeCsvNumber(char* out, double value);

// "# step N", "cell,ex,hy,eps", then one row per cell of the vectors (0 ..
// cellCount for the whole line). The three vectors must be of one length.
std::string lineCsv(std::int32_t stepCount, const std::vector<double>& ex, const std::vector<double>& hy,
                    const std::vector<float>& dielectricConstant);
// "step" and a column per probe and field ("ex@300,hy@300"), then one row per
// recorded step; every probe must hold one value per step.
std::string tracesCsv(const std::vector<std::int32_t>& steps, const std::vector<ProbeTrace>& probes);
// '#' lines saying what each column holds and in which units, then each of
// the notes as a '#' line, then "frequency,incident,R,T,R_theory,T_theory,
// wavelength,phase_R,phase_T,group_delay_T,R_continuum,T_continuum" and one
// row per bin. A NaN is an empty field: no value there. With absorption,
// the spectrum of a lossy structure, a last column "A" holds each row's
// absorption.
std::string spectrumCsv(const std::vector<SpectrumRow>& rows, const std::vector<std::string>& notes = {},
                        bool absorption = false);

// writeOutputFile under the name the lab's writers have called it by.
WriteResult replaceFile(const std::string& path, const std::string& text);

// The three writers. Vectors of unequal lengths are refused before any file
// is touched.
WriteResult writeLineCsv(const std::string& path, std::int32_t stepCount, const std::vector<double>& ex,
                         const std::vector<double>& hy, const std::vector<float>& dielectricConstant);
WriteResult writeTracesCsv(const std::string& path, const std::vector<std::int32_t>& steps,
                           const std::vector<ProbeTrace>& probes);
WriteResult writeSpectrumCsv(const std::string& path, const std::vector<SpectrumRow>& rows,
                             const std::vector<std::string>& notes = {}, bool absorption = false);
