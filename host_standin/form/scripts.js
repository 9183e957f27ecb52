// Each strategy's fields are shown, and asked for, only while that strategy is chosen.

function toggleSilverCompassOptions() {
  const strategyDropdown = document.getElementById("option_menu_strategy");
  const compassContainer = document.getElementById("silver_compass_container");
  const compassDirection = document.getElementById("silver_compass_direction");

  strategyDropdown.addEventListener("change", function () {
    const isCompass = this.value === "Silver Compass";
    compassContainer.classList.toggle("hidden", !isCompass);
    if (isCompass) {
      compassDirection.setAttribute("required", "required");
    } else {
      compassDirection.removeAttribute("required");
    }
  });
}

function toggleTilesOptions() {
  const strategyDropdown = document.getElementById("option_menu_strategy");
  const tilesContainer = document.getElementById("tiles_container");
  const tilesCount = document.getElementById("tiles_count");

  strategyDropdown.addEventListener("change", function () {
    const isTiles = this.value === "Tiles";
    tilesContainer.classList.toggle("hidden", !isTiles);
    if (isTiles) {
      tilesCount.setAttribute("required", "required");
    } else {
      tilesCount.removeAttribute("required");
    }
  });
}

function toggleHotNumberOptions() {
  const strategyDropdown = document.getElementById("option_menu_strategy");
  const hotNumberContainer = document.getElementById("followYourHotNumber_center_container");
  const followHotNumberInput = document.getElementById("followYourHotNumber_center_input");

  strategyDropdown.addEventListener("change", function () {
    const isHotNumber = this.value === "Follow Your Hot Number";
    hotNumberContainer.classList.toggle("hidden", !isHotNumber);
    if (isHotNumber) {
      followHotNumberInput.setAttribute("required", "required");
    } else {
      followHotNumberInput.removeAttribute("required");
      followHotNumberInput.value = "";
    }
  });
}

// A field that a strategy added without a label of its own gets one, worded as the field's own
// prompt: its placeholder, or the disabled first choice of a list. The label sits just before the
// field (before its row, for a field in an input row), so it is shown and hidden with the field.
function labelFieldsWithoutLabel() {
  const fields = document.querySelectorAll("#strategy_form select, #strategy_form input");
  for (const field of fields) {
    if (field.labels.length > 0 || !field.id) {
      continue;
    }
    const prompt = field.tagName === "SELECT"
      ? field.querySelector("option[disabled]")?.textContent
      : field.placeholder;
    const label = document.createElement("label");
    label.htmlFor = field.id;
    label.textContent = (prompt || field.name).trim().replace(/:$/, "");
    (field.closest(".input-row") || field).before(label);
  }
}

// The script is loaded at the end of the page, so every field is already there.
toggleSilverCompassOptions();
toggleTilesOptions();
toggleHotNumberOptions();
labelFieldsWithoutLabel();
