"""Buttons drawn over a panel lie wholly inside it or wholly clear of it:
one that covers only its corner or its edge looks misplaced."""
from content import check_labels

# (layout, panel): the panels that buttons are drawn over.
PANELS = [("nq/shop", "back_footer")]
BUTTONS = "button/"


def check(cc):
    for layout, name in PANELS:
        image = cc.image(layout, (layout, 0))
        panel = image.layer(name) if image else None
        if panel is None:
            continue  # the contract check reports the missing layer
        area = (panel.x, panel.y, panel.x + panel.w, panel.y + panel.h)
        for button in image.layers:
            if not button.name.startswith(BUTTONS) or button.name.count("/") != 1:
                continue
            box = (button.x, button.y, button.x + button.w, button.y + button.h)
            within = area[0] <= box[0] and area[1] <= box[1] and box[2] <= area[2] and box[3] <= area[3]
            if check_labels.overlaps(box, area) and not within:
                cc.error(image.xml, button.line, "%s (%d, %d, %d x %d) lies partly over %s (%d, %d, %d x %d): "
                         "wholly inside it or clear of it" % (button.name, button.x, button.y, button.w, button.h,
                                                              name, panel.x, panel.y, panel.w, panel.h))
