// print_receipt: lays out a sample sale with ReceiptPrinterService and either
// writes the PDF to a file or prints it through the real printing plug-in.
//
//   print_receipt [--paper 58mm|80mm] [--printer NAME] [--sale cash|kasbon|long]
//                 [--phone TEXT] [--footer TEXT] [--backend native|qt]
//                 (--out FILE.pdf | --print)
//
// --print goes through directPrint, so the printer is chosen as at the
// counter (the named one, else the system default, else the first); the
// chosen printer's name is written to stdout, a returned message to stderr
// (exit code 1). Settings live in a temporary database removed at exit.

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "features/printer/services/receipt_printer_service.h"
#include "printing/printing_plugin.h"
#include "printing/program_fonts.h"

namespace {

using namespace dagamo;

CartItem line(const std::string& name, const std::string& unit, double price, int64_t qty) {
  ProductUnitModel selected;
  selected.unit_name = unit;
  selected.price_general = price;
  selected.price_member = price;
  CartItem item;
  item.product_code = name.substr(0, 4);
  item.product_name = name;
  item.units = {selected};
  item.selected_unit = selected;
  item.price = price;
  item.qty = qty;
  return item;
}

// The counter's example: 2 bks Indomie Goreng and 1 dus, 10 % off, paid 150.000.
ReceiptData sampleSale(const std::string& kind) {
  ReceiptData receipt;
  receipt.invoice_no = "TRX-250307090502";
  receipt.created_at = LocalDateTime{2025, 3, 7, 9, 5, 2, 0};
  receipt.customer_name = kind == "kasbon" ? "Bu Sari" : "Umum / Cash";
  receipt.items = {line("Indomie Goreng", "bks", 3500, 2), line("Indomie Goreng dus", "dus", 124000, 1)};
  if (kind == "long") {
    receipt.items.push_back(
        line("Minyak Goreng Sania Pouch Isi Ulang 2 Liter Kemasan Hemat Keluarga", "pcs", 38500, 3));
    for (int i = 1; i <= 30; ++i)
      receipt.items.push_back(line("Barang nomor " + std::to_string(i), "pcs", 1000 * i, 1));
  }
  receipt.subtotal = 0;
  for (const auto& item : receipt.items) receipt.subtotal += item.subtotal();
  receipt.is_kasbon = kind == "kasbon";
  receipt.discount = receipt.subtotal * 10 / 100;
  receipt.grand_total = receipt.subtotal - receipt.discount;
  receipt.pay_amount = receipt.is_kasbon ? 0 : 150000;
  if (kind == "long") receipt.pay_amount = 700000;
  receipt.change_amount = receipt.is_kasbon ? 0 : receipt.pay_amount - receipt.grand_total;
  return receipt;
}

// Passes every call on and remembers the printer it was asked to print on.
class RecordingPlugin : public PrintingPlugin {
 public:
  explicit RecordingPlugin(PrintingPlugin& inner) : inner_(inner) {}
  std::vector<PrinterInfo> listPrinters() override { return inner_.listPrinters(); }
  bool printPdf(const std::string& printerName, const std::string& pdfBytes, const std::string& jobName) override {
    chosen = printerName;
    return inner_.printPdf(printerName, pdfBytes, jobName);
  }
  bool printsImages() const override { return inner_.printsImages(); }
  bool printImage(const std::string& printerName, const PageImage& page, const std::string& jobName) override {
    chosen = printerName;
    return inner_.printImage(printerName, page, jobName);
  }
  std::string chosen;

 private:
  PrintingPlugin& inner_;
};

int usage() {
  std::fputs(
      "usage: print_receipt [--paper P] [--printer NAME] [--sale cash|kasbon|long] [--phone T] [--footer T]\n"
      "                     [--backend native|qt] (--out FILE.pdf | --print)\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args{{"--sale", "cash"}, {"--backend", "native"}};
  bool print = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--print") {
      print = true;
    } else if (arg.rfind("--", 0) == 0 && i + 1 < argc) {
      args[arg] = argv[++i];
    } else {
      return usage();
    }
  }
  if (!print && !args.count("--out")) return usage();

  // A folder of its own (the tool also runs on Windows, without mkdtemp).
  std::filesystem::path folder;
  for (int attempt = 0; folder.empty() && attempt < 100; ++attempt) {
    const auto candidate =
        std::filesystem::temp_directory_path() /
        ("dagamo-print-receipt-" + std::to_string(QCoreApplication::applicationPid()) + "-" + std::to_string(attempt));
    if (std::filesystem::create_directory(candidate)) folder = candidate;
  }
  if (folder.empty()) return 1;
  int code = 0;
  {
    AppDatabase database([&] { return folder; });
    SettingsService settings(database, [&] { return folder; });
    StoreSettingsModel model;
    if (args.count("--paper")) model.paper_size = args["--paper"];
    if (args.count("--printer")) model.default_printer_name = args["--printer"];
    if (args.count("--phone")) model.store_phone = args["--phone"];
    if (args.count("--footer")) model.receipt_footer = args["--footer"];
    settings.saveSettings(model);

    std::unique_ptr<QCoreApplication> application;
    std::unique_ptr<PrintingPlugin> native;
    if (args["--backend"] == "qt") {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      application = std::make_unique<QGuiApplication>(argc, argv);
      native = host::createQtPrintingPlugin();
    } else {
      application = std::make_unique<QCoreApplication>(argc, argv);
      native = host::createNativePrintingPlugin();
    }
    // The receipt's font as the program has it (on Windows, from fonts/ beside the program).
    host::addProgramFonts();
    RecordingPlugin plugin(*native);
    ReceiptPrinterService service(settings, [&]() -> PrintingPlugin& { return plugin; });
    const ReceiptData receipt = sampleSale(args["--sale"]);

    try {
      if (args.count("--out")) {
        std::ofstream out(args["--out"], std::ios::binary | std::ios::trunc);
        out << service.generateReceiptPdf(receipt);
        if (!out) throw std::runtime_error("cannot write " + args["--out"]);
      }
      if (print) {
        if (const auto message = service.directPrint(receipt)) {
          std::cerr << *message << "\n";
          code = 1;
        } else {
          std::cout << plugin.chosen << "\n";
        }
      }
    } catch (const std::exception& error) {
      std::cerr << error.what() << "\n";
      code = 1;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return code;
}
