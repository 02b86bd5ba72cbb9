#!/usr/bin/python3
"""Writes the sample inventory beside this script: house.tav (the records), house.cnf (its
settings: group names, columns, print layout, photo folder), house.tavx (its sidecar) and a
few small photos in photos/. The records are written in the order the program keeps them under the default sort
keys (Item, Serial #, Cost (new)), so a Save writes the file back unchanged.

    python3 examples/make-sample.py      # needs ImageMagick's convert for the photos
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

GROUPS = ["Living room", "Kitchen", "Bedrooms", "Office & electronics", "Garage & garden"]

# Where things were bought: Place, Street, City State Zip.
SHOPS = {
    "harbor": ("Harbor Electronics", "14 Dock Street", "Portland ME 04101"),
    "maple": ("Maple Furniture Co", "220 Maple Avenue", "Portland ME 04102"),
    "corner": ("Corner Hardware", "5 Elm Street", "Westbrook ME 04092"),
    "kitchen": ("The Kitchen Shop", "88 Market Street", "Portland ME 04101"),
    "music": ("Bayside Music", "301 Fore Street", "Portland ME 04101"),
    "jeweller": ("Gould & Daughters", "9 Exchange Street", "Portland ME 04101"),
    "cycle": ("Casco Cycles", "47 Forest Avenue", "Portland ME 04103"),
    "online": ("Online order", "", ""),
    "gallery": ("Greenhill Gallery", "2 Wharf Street", "Portland ME 04101"),
    "": ("", "", ""),
}

POLICY, COMPANY = "HO-448213", "Riverside Mutual"
RIDER = "JR-7731"  # the scheduled-items rider for jewellery and art

# Item, Serial #, Cost (new), Value (today), Day, Month, Year, shop, Quantity, Warranty,
# Manufacturer, policy, Description, Photo, groups (1 to 5).
RECORDS = [
    ("Armchair", "", "649.00", "420.00", "12", "Apr", "2016", "maple", "2", "5 years",
     "Ekman", POLICY, "Pair of wing armchairs, green wool.", "", [1]),
    ("Bed frame, queen", "QF-2210", "899.00", "600.00", "3", "Feb", "2015", "maple", "1",
     "10 years", "Ekman", POLICY, "Solid oak frame with slatted base.", "", [3]),
    ("Bicycle", "WTU094C1187", "1249.00", "800.00", "21", "May", "2021", "cycle", "1",
     "Lifetime frame", "Trek", POLICY, "Hybrid bike, 54 cm frame, with rack and lights.",
     "bicycle.png", [5]),
    ("Blender", "BL-55-0931", "129.99", "60.00", "9", "Nov", "2019", "kitchen", "1",
     "2 years", "Vitamix", POLICY, "", "", [2]),
    ("Bookcase", "", "310.00", "200.00", "30", "Jan", "2012", "maple", "3", "",
     "Ekman", POLICY, "Tall oak bookcases, one in each bedroom and one in the hall.", "",
     [1, 3]),
    ("Camera", "4021337", "1899.00", "1100.00", "14", "Aug", "2020", "harbor", "1",
     "2 years", "Fujifilm", RIDER, "Mirrorless body with 18-55 mm lens, spare battery.",
     "camera.jpg", [4]),
    ("Chest freezer", "CF7-88120", "429.00", "250.00", "2", "Jul", "2014", "harbor", "1",
     "5 years", "Frigidaire", POLICY, "", "", [5]),
    ("Coffee machine", "EC-2019-4471", "549.00", "300.00", "24", "Dec", "2019", "kitchen",
     "1", "2 years", "De'Longhi", POLICY, "Espresso machine with milk frother.", "", [2]),
    ("Desk", "", "480.00", "350.00", "6", "Sep", "2020", "maple", "1", "5 years", "Ekman",
     POLICY, "Standing desk, walnut top, electric lift.", "", [4]),
    ("Dining table", "DT-180", "1350.00", "900.00", "19", "Mar", "2011", "maple", "1",
     "10 years", "Ekman", POLICY, "Extending oak table, seats eight.", "", [1, 2]),
    ("Dining chairs", "", "145.00", "90.00", "19", "Mar", "2011", "maple", "6", "10 years",
     "Ekman", POLICY, "Oak chairs to match the dining table.", "", [2]),
    ("Dishwasher", "DW60-30114", "749.00", "400.00", "11", "Jun", "2018", "harbor", "1",
     "2 years", "Bosch", POLICY, "", "", [2]),
    ("Drill, cordless", "DCD771-9031", "159.00", "90.00", "27", "Oct", "2022", "corner", "1",
     "3 years", "DeWalt", POLICY, "18 V drill with two batteries and charger.", "", [5]),
    ("Engagement ring", "", "3200.00", "4100.00", "14", "Feb", "2009", "jeweller", "1", "",
     "Gould & Daughters", RIDER,
     "Platinum band, 0.7 carat round diamond. Appraised 2024 at 4100.00.", "ring.jpg", [3]),
    ("Guitar, acoustic", "SE-1408833", "899.00", "850.00", "1", "Jun", "2017", "music", "1",
     "Lifetime", "Taylor", POLICY, "Dreadnought, spruce top, hard case.", "", [1]),
    ("Kettle", "", "49.95", "25.00", "15", "Jan", "2023", "kitchen", "1", "1 year", "Breville",
     POLICY, "", "", [2]),
    ("Lamp, floor", "", "89.00", "60.00", "8", "Oct", "2018", "maple", "2", "1 year", "Ekman",
     POLICY, "", "", [1]),
    ("Laptop", "C02XK1ZJJG5J", "2399.00", "1200.00", "29", "Nov", "2022", "online", "1",
     "3 years", "Apple", POLICY, "14 inch, 16 GB, 1 TB; AppleCare until Nov 2025.", "",
     [4]),
    ("Lawn mower", "LM-21-66390", "399.00", "250.00", "17", "Apr", "2019", "corner", "1",
     "3 years", "Honda", POLICY, "Self-propelled petrol mower, 21 inch deck.", "", [5]),
    ("Microwave", "MW-9120", "189.00", "80.00", "5", "May", "2016", "harbor", "1", "1 year",
     "Panasonic", POLICY, "", "", [2]),
    ("Monitor", "CN-0F4T1D-7442", "329.00", "200.00", "6", "Sep", "2020", "online", "2",
     "3 years", "Dell", POLICY, "27 inch, 4K. Two of them on the office desk.", "", [4]),
    ("Painting, harbour at dusk", "", "2400.00", "3000.00", "22", "Jul", "2013", "gallery",
     "1", "", "R. Alvarez", RIDER, "Oil on canvas, 60 x 90 cm, signed and dated 2012.",
     "painting.png", [1]),
    ("Piano, upright", "U1-6114982", "5800.00", "4500.00", "10", "Aug", "2010", "music", "1",
     "10 years", "Yamaha", POLICY, "Polished ebony, tuned every spring.", "piano.jpg", [1]),
    ("Printer", "VNB3K21934", "279.00", "120.00", "13", "Jan", "2021", "online", "1",
     "1 year", "HP", POLICY, "Colour laser printer and scanner.", "", [4]),
    ("Refrigerator", "RF28-03387", "1899.00", "1200.00", "28", "Feb", "2020", "harbor", "1",
     "5 years", "Samsung", POLICY, "French door, stainless steel, ice maker.", "", [2]),
    ("Rug, wool", "", "720.00", "500.00", "4", "Dec", "2015", "maple", "1", "", "",
     POLICY, "Hand-knotted, 200 x 300 cm, living room.", "", [1]),
    ("Snow blower", "SB24-1180", "899.00", "600.00", "30", "Nov", "2018", "corner", "1",
     "3 years", "Toro", POLICY, "Two-stage, 24 inch, electric start.", "", [5]),
    ("Sofa", "", "1750.00", "1000.00", "12", "Apr", "2016", "maple", "1", "5 years", "Ekman",
     POLICY, "Three-seater, grey linen, washable covers.", "", [1]),
    ("Stand mixer", "KSM150-55120", "429.00", "250.00", "9", "Nov", "2019", "kitchen", "1",
     "5 years", "KitchenAid", POLICY, "Red, with dough hook and whisk.", "", [2]),
    ("Table saw", "TS-10-20455", "649.00", "450.00", "3", "Jun", "2021", "corner", "1",
     "3 years", "Bosch", POLICY, "", "", [5]),
    ("Television", "LG65C1-44021", "1799.00", "900.00", "25", "Nov", "2021", "harbor", "1",
     "2 years", "LG", POLICY, "65 inch OLED on the living room wall.", "television.jpg",
     [1]),
    ("Washing machine", "WM-8-71120", "899.00", "500.00", "18", "Mar", "2017", "harbor", "1",
     "5 years", "Miele", POLICY, "", "", [2]),
    ("Watch", "A3-778104", "1450.00", "1600.00", "31", "Dec", "2018", "jeweller", "1",
     "2 years", "Omega", RIDER, "Steel automatic, blue dial; serviced 2024.", "", [3]),
    ("Wi-Fi router", "", "199.00", "80.00", "20", "Aug", "2022", "online", "1", "2 years",
     "Netgear", POLICY, "Mesh system, three units.", "", [4]),
    ("Winter coats", "", "380.00", "200.00", "1", "Nov", "2024", "", "3", "", "",
     POLICY, "Three down coats.", "", [3]),
    ("Wardrobe", "", "990.00", "700.00", "3", "Feb", "2015", "maple", "2", "10 years", "Ekman",
     POLICY, "Two-door oak wardrobes.", "", [3]),
]


def key(r):
    # The default sort keys: Item, Serial #, Cost (new), each an empty field read as a space,
    # run together and compared byte by byte.
    return "".join(f or " " for f in (r[0], r[1], r[2])).encode("ascii")


def line(r):
    item, serial, cost, value, day, month, year, shop, qty, warranty, maker, policy, desc, \
        photo, groups = r
    place, street, city = SHOPS[shop]
    fields = [item, serial, cost, value, day, month, year, place, street, city, qty, warranty,
              maker, policy, COMPANY, desc, photo] + ["1" if g in groups else "0"
                                                     for g in range(1, 6)]
    for f in fields:
        assert "^" not in f and len(f) <= (256 if f is desc else 32) and f == f.rstrip(), f
    return "^".join(fields) + "\n"


def settings():
    lines = [
        "",
        # Display positions: Item, Serial #, Cost, Value, Date, Place, Street, City St Zip,
        # Manufacturer, Quantity, Warranty, Ins Policy #, Ins Company, Description.
        "1 3 6 7 4 8 0 0 2 5 9 0 0 0",
        "1 0 0 0 0 0 1 1 2 3 0 1 0",
        # Print layout: Item, Serial #, Cost and Date on line 1, the Description wrapped on
        # line 2, Ins Company on line 3.
        "1 1 1 0 1 0 0 0 0 0 0 0 3 2 2 ",
        "1 34 50 0 64 0 0 0 0 0 0 0 1 1 0 ",
        # 63 lines a page, one line between records, port 8 ("Printer": the desktop's print
        # dialog, so a first print works without a parallel port), labels at the top,
        # the Description wrapped from column 5 to 78.
        "63 1 8 1 1 5 78",
        "0 0 0 0 0",
    ] + GROUPS + ["photos", "*", "xdg-open", "", "", "", "", "", ""]
    return "".join(l + "\n\r" for l in lines)


def photo(name, label, colour, shape):
    path = os.path.join(HERE, "photos", name)
    subprocess.run(["convert", "-size", "160x120", "gradient:white-" + colour,
                    "-fill", "#333333", "-stroke", "#333333", "-draw", shape,
                    "-stroke", "none", "-font", "DejaVu-Sans", "-pointsize", "14",
                    "-annotate", "+8+114", label, "-strip", "-quality", "80", path],
                   check=True)


def main():
    records = sorted(RECORDS, key=key)
    with open(os.path.join(HERE, "house.tav"), "w", encoding="ascii", newline="") as f:
        f.writelines(line(r) for r in records)
    with open(os.path.join(HERE, "house.cnf"), "w", encoding="ascii", newline="") as f:
        f.write(settings())
    # Its sidecar: a sample needs no reminder to be backed up.
    with open(os.path.join(HERE, "house.tavx"), "w", encoding="ascii", newline="") as f:
        f.write('{\n "backupReminder": false\n}\n')
    os.makedirs(os.path.join(HERE, "photos"), exist_ok=True)
    photo("bicycle.png", "Bicycle", "#9ec5e8",
          "fill-opacity 0 circle 45,70 45,95 circle 115,70 115,95 line 45,70 80,40 "
          "line 80,40 115,70 line 80,40 75,30")
    photo("camera.jpg", "Camera", "#c8c8c8",
          "roundrectangle 30,35 130,95 8,8 fill-opacity 0 stroke #ffffff circle 80,65 80,85")
    photo("piano.jpg", "Piano", "#d9c7a7",
          "rectangle 25,20 135,95 fill #ffffff rectangle 32,60 128,80")
    photo("ring.jpg", "Ring", "#f2e2b0",
          "fill-opacity 0 stroke-width 5 circle 80,65 80,95 fill-opacity 1 polygon 80,20 70,33 90,33")
    photo("television.jpg", "Television", "#b9d7b0",
          "rectangle 20,20 140,90 fill #5a7fa8 rectangle 26,26 134,84 line 80,90 80,100")
    photo("painting.png", "Painting", "#e8b9a0",
          "rectangle 30,20 130,95 fill #f0c070 circle 95,45 95,55 fill #2a4d7a rectangle 36,65 124,89")
    return 0


if __name__ == "__main__":
    sys.exit(main())
