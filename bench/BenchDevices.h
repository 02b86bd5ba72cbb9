// The speed devices a benchmark run switches off, named in TAVIMO_DEVICES_OFF (a comma-
// separated list of threads, largepages, vector, gather, order), so that one run with a device
// and one without can be paired (bench/devices.sh).
#pragma once

#include "db/ParallelChunks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

inline void BenchDevicesFromEnvironment() {
    const char* off = std::getenv("TAVIMO_DEVICES_OFF");
    if (!off) return;
    const struct {
        const char* name;
        SpeedDevice device;
    } names[] = {{"threads", SpeedDevice::Threads},
                 {"largepages", SpeedDevice::LargePages},
                 {"vector", SpeedDevice::Vector},
                 {"gather", SpeedDevice::Gather},
                 {"order", SpeedDevice::Order}};
    std::string list = std::string(",") + off + ",";
    for (const auto& n : names)
        if (list.find(std::string(",") + n.name + ",") != std::string::npos)
            SpeedDeviceSet(n.device, false);
}
