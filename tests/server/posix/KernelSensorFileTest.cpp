// Sensor files laid out as the kernel lays them out in sysfs (hwmon, IIO, 1-wire,
// thermal zones), read by their name and folder, and other files calibrated.
#include <gtest/gtest.h>

#include <fstream>

#include "server/ServerCore.h"
#include "server/Sources.h"
#include "tests/server/ServerTestSupport.h"

namespace norvela::server {
namespace {

// Put builds the sysfs-like folders under dir_, because the kind of a file is decided by its
// folder as well as its name.
class KernelSensorFileTest : public FileSourceTest {
protected:
    fs::path Put(const std::string& relative, const std::string& text) {
        const fs::path path = dir_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(KernelSensorFileTest, ReadsEachKindInItsOwnUnits) {
    // IIO companions: a channel's own scale, the type's shared offset.
    Put("bus/iio/devices/iio:device1/in_temp_scale", "10.000000\n");
    Put("bus/iio/devices/iio:device1/in_temp_offset", "-500\n");
    // device2's shared scale of 1000 is shadowed by in_temp0_scale of 0.5: (-60000 + 40000) × 0.5
    // = -10000, which is -10.0. device3 has no companions, so 23125 is read as 23.125.
    Put("bus/iio/devices/iio:device2/in_temp_scale", "1000\n");  // not the channel's
    Put("bus/iio/devices/iio:device2/in_temp0_scale", "0.5\n");
    Put("bus/iio/devices/iio:device2/in_temp_offset", "40000\n");
    const struct {
        const char* path;
        const char* text;
        SensorFileKind kind;
        double celsius;
    } cases[] = {
        {"class/hwmon/hwmon0/temp1_input", "45000\n", SensorFileKind::Millidegrees, 45.0},
        {"class/hwmon/hwmon3/device/temp12_input", "-4500\n", SensorFileKind::Millidegrees, -4.5},
        {"bus/iio/devices/iio:device0/in_temp_input", "21500\n", SensorFileKind::Millidegrees,
         21.5},
        {"bus/iio/devices/iio:device0/in_temp_ambient_input", "-250", SensorFileKind::Millidegrees,
         -0.25},
        {"bus/iio/devices/iio:device1/in_temp_raw", "1000\n", SensorFileKind::IioRaw, 5.0},
        {"bus/iio/devices/iio:device2/in_temp0_raw", "-60000\n", SensorFileKind::IioRaw, -10.0},
        {"bus/iio/devices/iio:device3/in_temp_raw", "23125\n", SensorFileKind::IioRaw, 23.125},
        {"bus/w1/devices/28-0316a2796aff/temperature", "-3125\n", SensorFileKind::Millidegrees,
         -3.125},
        {"bus/w1/devices/28-0316a2796aff/w1_slave",
         "72 01 4b 46 7f ff 0e 10 57 : crc=57 YES\n72 01 4b 46 7f ff 0e 10 57 t=23125\n",
         SensorFileKind::Text, 23.125},
        {"class/thermal/thermal_zone0/temp", "38000\n", SensorFileKind::Millidegrees, 38.0},
        {"home/me/sensor.txt", "-3,5\n", SensorFileKind::Text, -3.5},
    };
    for (const auto& c : cases) {
        const fs::path path = Put(c.path, c.text);
        EXPECT_EQ(KindOfSensorFile(path), c.kind) << c.path;
        std::string error;
        const auto m = FileSource(path, kNow).Read(error);
        ASSERT_TRUE(m) << c.path << ": " << error;
        EXPECT_DOUBLE_EQ(m->celsius, c.celsius) << c.path;
    }
}

// The name alone is not enough: a temp1_input outside hwmon, a "temperature" outside a
// 1-wire device folder are plain numbers, and 45000 of them is an impossible reading.
TEST_F(KernelSensorFileTest, TellsKindsByFolderToo) {
    for (const char* path :
         {"home/me/temp1_input", "bus/w1/devices/other/temperature",
          "bus/iio/devices/device0/in_temp_input", "class/hwmon/hwmon0/temp_input",
          "bus/iio/devices/iio:device0/in_temp_scale"}) {
        // Each path has a sensor's name in the wrong place: no hwmon folder, a w1 folder not named
        // like a device, "device0" without "iio:", temp_input without a channel number, or a
        // companion scale file. All are read as plain text.
        EXPECT_EQ(KindOfSensorFile(dir_ / path), SensorFileKind::Text) << path;
    }
}

TEST_F(KernelSensorFileTest, SaysWhichFileIsWrong) {
    const struct {
        const char* path;
        const char* text;
        const char* mentions;
    } cases[] = {
        {"class/hwmon/hwmon0/temp1_input", "45.5\n", "not a whole number of millidegrees"},
        {"class/hwmon/hwmon1/temp1_input", "", "empty"},
        {"bus/iio/devices/iio:device0/in_temp_raw", "junk\n", "junk"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(FileSource(Put(c.path, c.text), kNow).Read(error)) << c.path;
        // The error must contain the relative path, so the wrong file can be found among many.
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    Put("bus/iio/devices/iio:device5/in_temp_scale", "lots\n");
    std::string error;
    EXPECT_FALSE(
        FileSource(Put("bus/iio/devices/iio:device5/in_temp_raw", "1\n"), kNow).Read(error));
    // A bad companion file is named in the error as well, even though the raw file itself was
    // fine.
    EXPECT_NE(error.find("in_temp_scale"), std::string::npos) << error;
}

// --scale and --offset: a sensor that writes Fahrenheit, read as Celsius.
TEST_F(KernelSensorFileTest, CalibratesAnyFile) {
    std::string error;
    const auto m =
        FileSource(Put("opt/station/outside_f", "23\n"), kNow, Calibration{5.0 / 9.0, -160.0 / 9.0})
            .Read(error);
    ASSERT_TRUE(m) << error;
    // 5/9 has no exact double, hence a tolerance instead of an exact compare.
    EXPECT_NEAR(m->celsius, -5.0, 1e-9);
    const auto hwmon =
        FileSource(Put("class/hwmon/hwmon0/temp2_input", "40000"), kNow, Calibration{1, -2.5})
            .Read(error);
    ASSERT_TRUE(hwmon) << error;
    EXPECT_DOUBLE_EQ(hwmon->celsius, 37.5);
}

}  // namespace
}  // namespace norvela::server
