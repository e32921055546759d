// What a printer URI and a device's host text say. tests/platform/net_test.cpp has the parsers
// beneath them, tests/ipp/printer_port_test.cpp devices that answer.
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "ipp/provider/ipp_provider_impl.h"
#include "ipp/provider/printer_uri.h"
#include "platform/system.h"

namespace Corvane::Test {
namespace {

TEST(PrinterUri, HasAKindByItsBeginning) {
  static const struct {
    const wchar_t* uri;
    PrinterUriKind kind;
  } kCases[] = {{nullptr, PrinterUriKind::kOther},        {L"", PrinterUriKind::kOther},
                {L"ipp://host/", PrinterUriKind::kIpp},   {L"ippx", PrinterUriKind::kIpp},
                {L"ipps://host/", PrinterUriKind::kIpps}, {L"IPP://host/", PrinterUriKind::kOther},
                {L"http://host/", PrinterUriKind::kHttp}, {L"https://host/", PrinterUriKind::kHttp},
                {L" ipp://host/", PrinterUriKind::kOther}};
  for (const auto& test : kCases) {
    EXPECT_EQ(test.kind, KindOfPrinterUri(test.uri)) << (test.uri ? Narrow(test.uri) : "null");
  }
}

TEST(PrinterUri, SplitsIntoPathAndWhole) {
  static const struct {
    const wchar_t* uri;
    DWORD error;
    const wchar_t* path = L"left alone";
  } kCases[] = {
      {L"", kIPPPathTooShort},
      {L"ipp", kIPPInvalidArgument},
      {L"/ipp/print", kIPPInvalidArgument},
      {L"ipp://host", kIPPNoResourcePath},
      {L"ipp://host:631", kIPPNoResourcePath},
      {L"ipp://host/ab", kIPPPathTooShort},
      {L"ipp://host/abc", 0, L"/abc"},
      {L"https://host/ipp/print", 0, L"/ipp/print"},  // 443 is its own
      {L"http://host/ipp/print", kIPPUnknownPort},    // 80 is its own
      {L"ipp://host:631/ipp/print", 0, L"/ipp/print"},
      {L"ipp://host:443/ipp/print", 0, L"/ipp/print"},
      {L"ipp://host:0/ipp/print", 0, L"/ipp/print"},
      {L"ipp://host:9100/ab", kIPPUnknownPort},  // the port is judged before the path
      {L"ipp://host:9100", kIPPUnknownPort},
      {L"ipp://user:word@host:631/ipp/print", 0, L"/ipp/print"},
      {L"ipp://[2001:db8::7]:631/ipp/print", 0, L"/ipp/print"},
      {L"ipp://host/ipp/print?a=b#c", 0, L"/ipp/print?a=b#c"},
      {L"ipp://host?queue=7", 0, L"?queue=7"},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(Narrow(test.uri));
    std::wstring path = L"left alone";
    std::wstring whole = L"left alone";
    SetLastError(7);
    EXPECT_EQ(test.error == 0, SplitPrinterUri(test.uri, &path, &whole));
    if (test.error != 0) {
      EXPECT_EQ(test.error, GetLastError());
    }
    EXPECT_EQ(Narrow(test.path), Narrow(path));
    EXPECT_EQ(test.error == 0 ? Narrow(test.uri) : "left alone", Narrow(whole));
  }
}

TEST(Device, IsAUsbPortByItsName) {
  for (const wchar_t* const text :
       {L"USB001", L"USB999", L"USB010", L"port USB002", L"\\\\.\\USB003"}) {
    EXPECT_TRUE(IPPProviderImpl::IsUsbPort(text)) << Narrow(text);
  }
  for (const wchar_t* const text : {L"", L"USB000", L"USB01", L"USB0001", L"usb001", L"XUSB001",
                                    L"_USB001", L"USB001:", L"USB001 ", L"USB00a"}) {
    EXPECT_FALSE(IPPProviderImpl::IsUsbPort(text)) << Narrow(text);
  }
  EXPECT_FALSE(IPPProviderImpl::IsUsbPort(nullptr));
}

// No connection can be made to the addresses here.
TEST(Device, IsProbedByALiteralAlone) {
  static const struct {
    const wchar_t* host;
    const wchar_t* changed;
  } kCases[] = {{L"", L""},
                {L"localhost", L"localhost"},
                {L"127.0.0", L"127.0.0"},
                {L"127.0.0.256", L"127.0.0.256"},
                {L"127.0.0.1x", L"127.0.0.1x"},
                {L"127.0.0.1:65536", L"127.0.0.1:65536"},
                {L"127.0.0.1;631", L"127.0.0.1;631"},
                {L"255.255.255.255", L"255.255.255.255"},
                {L"[::1]", L"[[::1]]:631"},  // a literal to one system call, none to the next
                {L"ff02::1", L"[ff02::1]:631"}};
  for (const auto& test : kCases) {
    std::wstring host = test.host;
    std::wstring port = L"631";
    EXPECT_FALSE(IPPProviderImpl::DeviceExists(host, port)) << Narrow(test.host);
    EXPECT_EQ(Narrow(test.changed), Narrow(host));
  }
}

}  // namespace
}  // namespace Corvane::Test
